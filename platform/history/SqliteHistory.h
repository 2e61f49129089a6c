// The answer history in an SQLite file, written in WAL mode so that the
// progress window can read it while the game writes.
//
// The layout's number is the file's user_version; each newer layout is one
// step of kLayoutSteps, run in one transaction with the number's change, so
// a file of any older layout opens upgraded or not at all.
//
// The game's own file is treated with care: a link in its place, something
// that is not a file, a read-only file or folder and a layout newer than
// this program knows are left as they are and nothing is recorded; a file
// that is not a database (or a damaged one) is moved aside with the date in
// its name and a new history started. Nothing found there is ever
// overwritten or deleted.
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <memory>
#include <string>

#include "history/HistoryStore.h"
#include "history/Recorder.h"

namespace mixora::history {

struct LayoutStep {
  int version;      // the layout the step makes
  const char* sql;  // from the layout before it
};
extern const LayoutStep kLayoutSteps[];
extern const int kLayoutStepCount;
int LatestLayout();

bool ForgetHistory(const std::string& path, std::string* why);

// A store is used by one thread at a time (its connection does no locking
// of its own); a reader in another process needs no care at all.
class SqliteHistory : public HistoryStore {
 public:
  // For the game: makes the folder (0700) and the file (0600) when they are
  // missing, upgrades an older layout, moves a damaged file aside. Null when
  // nothing can be recorded; then why has been said once on standard error.
  // Later failures to keep answers (a full disk) are said once, too.
  static std::unique_ptr<SqliteHistory> OpenForRecording(const std::string& path);
  // For another program that only reads: never makes, upgrades or moves a
  // file. A missing file is an empty history. Null with *why set when the
  // file cannot be read.
  static std::unique_ptr<SqliteHistory> OpenForReading(const std::string& path, std::string* why);

  ~SqliteHistory() override;
  SqliteHistory(const SqliteHistory&) = delete;
  SqliteHistory& operator=(const SqliteHistory&) = delete;

  bool Append(const std::vector<AnswerRecord>& answers) override;
  bool Scan(const HistoryQuery& query, const std::function<void(const AnswerRecord&)>& visit) override;
  // Deletes every answer in one transaction, then clears the freed pages
  // and the write-ahead log from the disk. Not on a store opened for reading.
  bool Forget() override;

  int layout() const { return layout_; }

 private:
  friend bool ForgetHistory(const std::string& path, std::string* why);
  SqliteHistory(sqlite3* db, bool recording, int layout) : db_(db), recording_(recording), layout_(layout) {}
  // Says once on standard error that answers are not kept, and why.
  void Complain(const std::string& why);
  // The game's connection to path_; false when there is none (said).
  bool Connect();
  // Sets a history found damaged while writing aside and starts a new one.
  bool StartAnew();

  sqlite3* db_;  // null for a history that does not exist yet
  bool recording_;
  int layout_;
  std::string path_;  // a store opened for recording: its file
  dev_t device_ = 0;  // and the file it was when opened
  ino_t inode_ = 0;
  sqlite3_stmt* insert_ = nullptr;
  bool complained_ = false;
  bool startedAnew_ = false;
};

// $XDG_DATA_HOME/mixora/history.sqlite, else ~/.local/share/mixora/history.sqlite;
// empty without any home. Makes nothing.
std::string HistoryFilePath();

// Forgets the history at `path` while a game may be writing it (see
// SqliteHistory::Forget); the file stays. True when there is none.
bool ForgetHistory(const std::string& path, std::string* why);

// Writes the query's answers as CSV (history/Csv.h) to `csvPath`: a new
// file beside it, renamed over it once complete (so a link there is
// replaced, not followed), private to the user.
bool ExportCsvFile(HistoryStore& store, const HistoryQuery& query, const std::string& csvPath, std::string* why);

class SystemHistoryClock : public HistoryClock {
 public:
  int64_t Now() override;
  int32_t UtcOffset(int64_t when) override;
  int64_t SteadyMillis() override;
};

}  // namespace mixora::history
