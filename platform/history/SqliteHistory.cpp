#include "platform/history/SqliteHistory.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "history/Csv.h"

namespace mixora::history {

const LayoutStep kLayoutSteps[] = {
    {1,
     "CREATE TABLE answers ("
     " id INTEGER PRIMARY KEY,"
     " when_utc INTEGER NOT NULL,"     // seconds since 1970 UTC
     " utc_offset INTEGER NOT NULL,"   // local time's offset then, seconds
     " kind TEXT NOT NULL,"            // word, sum
     " level INTEGER,"                 // 0 Beginner .. 3 Difficult, NULL for none
     " operation TEXT NOT NULL,"       // + - * ÷, empty for a word
     " puzzle TEXT NOT NULL,"
     " answer TEXT NOT NULL,"
     " typed TEXT NOT NULL,"
     " outcome TEXT NOT NULL,"         // right, wrong, skipped
     " millis INTEGER NOT NULL)"},
    // Ranges of days are read by time.
    {2, "CREATE INDEX answers_by_time ON answers (when_utc, id)"},
};
const int kLayoutStepCount = sizeof kLayoutSteps / sizeof kLayoutSteps[0];
int LatestLayout() { return kLayoutSteps[kLayoutStepCount - 1].version; }

namespace {

constexpr int kBusyMs = 5000;
constexpr const char* kColumns =
    "id, when_utc, utc_offset, kind, level, operation, puzzle, answer, typed, outcome, millis";

const char* KindText(Kind k) { return k == Kind::Word ? "word" : "sum"; }
const char* OutcomeText(Outcome o) {
  return o == Outcome::Right ? "right" : o == Outcome::Wrong ? "wrong" : "skipped";
}

void Say(const std::string& path, const std::string& why) {
  std::fprintf(stderr, "%s: the answer history %s is not kept: %s\n", program_invocation_short_name, path.c_str(),
               why.c_str());
}

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The first column of the first row of `sql` as a number; the result code
// of the step in *rc.
int64_t QueryNumber(sqlite3* db, const char* sql, int* rc) {
  sqlite3_stmt* st = nullptr;
  *rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  int64_t value = 0;
  if (*rc == SQLITE_OK) {
    *rc = sqlite3_step(st);
    if (*rc == SQLITE_ROW) {
      value = sqlite3_column_int64(st, 0);
      *rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(st);
  return value;
}

bool MakeDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
    struct stat st {};
    if (mkdir(part.c_str(), 0700) != 0 && !(errno == EEXIST && stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// Gives `from` a new name that no file has, without ever replacing one
// (where the file system cannot rename so, by a second link to it).
bool RenameAside(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (link(from.c_str(), to.c_str()) != 0) return false;
  return unlink(from.c_str()) == 0;
}

// Moves a damaged history and its journal files aside as
// history.sqlite.damaged-2026-12-31 (-2, -3, ... when that is taken).
// Returns the new name, or empty when it could not be moved.
std::string MoveAside(const std::string& path) {
  const std::string stem = path + ".damaged-" + Today();
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = n == 1 ? stem : stem + "-" + std::to_string(n);
    struct stat st {};
    if (lstat(aside.c_str(), &st) == 0 || lstat((aside + "-wal").c_str(), &st) == 0) continue;
    if (!RenameAside(path, aside)) {
      if (errno == EEXIST) continue;
      return {};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
      if (lstat((path + suffix).c_str(), &st) == 0) RenameAside(path + suffix, aside + suffix);
    }
    return aside;
  }
  return {};
}

// What lstat says of the path: 0 missing, 1 a regular file, -1 anything
// else (with *why set).
int Look(const std::string& path, std::string* why) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return 0;
    *why = Errno("cannot look at it");
    return -1;
  }
  if (S_ISLNK(st.st_mode)) {
    *why = "a link is in its place; it is left as it is";
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    *why = "something that is not a file is in its place; it is left as it is";
    return -1;
  }
  return 1;
}

// Opens an existing file; null with *why set.
sqlite3* OpenFile(const std::string& path, int flags, std::string* why) {
  sqlite3* db = nullptr;
  // A connection is used by one thread at a time: SQLite need not lock it at every call.
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    *why = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyMs);
  sqlite3_extended_result_codes(db, 0);
  return db;
}

enum class Layout { Ours, Empty, Damaged, Newer, Foreign, Unreadable };

// Which layout the open file has; *version its number.
Layout ReadLayout(sqlite3* db, int* version, std::string* why) {
  int rc = SQLITE_OK;
  const int64_t v = QueryNumber(db, "PRAGMA user_version", &rc);
  if (rc == SQLITE_OK) {
    // The header alone can be read from a damaged file; the schema cannot.
    QueryNumber(db, "SELECT count(*) FROM sqlite_master", &rc);
  }
  if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) {
    *why = "it is not a database";
    return Layout::Damaged;
  }
  if (rc != SQLITE_OK) {
    *why = sqlite3_errmsg(db);
    return Layout::Unreadable;
  }
  *version = static_cast<int>(v);
  if (v > LatestLayout()) {
    *why = "it was made by a newer version of the game (layout " + std::to_string(v) + "); it is left as it is";
    return Layout::Newer;
  }
  if (v == 0) {
    const int64_t tables = QueryNumber(db, "SELECT count(*) FROM sqlite_master", &rc);
    if (rc != SQLITE_OK) {
      *why = sqlite3_errmsg(db);
      return Layout::Unreadable;
    }
    if (tables > 0) {
      *why = "it is a database of something else; it is left as it is";
      return Layout::Foreign;
    }
    return Layout::Empty;
  }
  if (v < 0) {
    *why = "it is a database of something else; it is left as it is";
    return Layout::Foreign;
  }
  return Layout::Ours;
}

// Runs the steps from `version` to the latest layout in one transaction.
bool Upgrade(sqlite3* db, int version, std::string* why) {
  if (version >= LatestLayout()) return true;
  bool ok = Exec(db, "BEGIN IMMEDIATE");
  for (int i = 0; ok && i < kLayoutStepCount; ++i) {
    if (kLayoutSteps[i].version > version) ok = Exec(db, kLayoutSteps[i].sql);
  }
  const std::string number = "PRAGMA user_version = " + std::to_string(LatestLayout());
  ok = ok && Exec(db, number.c_str()) && Exec(db, "COMMIT");
  if (!ok) {
    *why = std::string("its layout cannot be brought up to date: ") + sqlite3_errmsg(db);
    Exec(db, "ROLLBACK");
  }
  return ok;
}

bool UseWriteAheadLog(sqlite3* db, std::string* why) {
  sqlite3_stmt* st = nullptr;
  bool wal = false;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    wal = mode != nullptr && std::strcmp(mode, "wal") == 0;
  }
  sqlite3_finalize(st);
  wal = wal && Exec(db, "PRAGMA synchronous = NORMAL");
  if (!wal) *why = std::string("it cannot be written with a write-ahead log: ") + sqlite3_errmsg(db);
  return wal;
}

// Makes the file, private to the user, where there is none.
bool MakeFile(const std::string& path, std::string* why) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    *why = Errno("it cannot be made");
    return false;
  }
  close(fd);
  return true;
}

enum class Header { Empty, Sqlite, NotSqlite, Unreadable };

// What the file's first 100 bytes say, read before SQLite sees the file:
// SQLite itself deletes a log it finds beside a file it takes for empty,
// and may rewrite one beside a file that is not a database.
Header ReadHeader(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Header::Unreadable;
  unsigned char h[100];
  size_t got = 0;
  while (got < sizeof h) {
    const ssize_t n = read(fd, h + got, sizeof h - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (got == 0) return Header::Empty;
  if (got < sizeof h || std::memcmp(h, "SQLite format 3", 16) != 0) return Header::NotSqlite;
  const unsigned page = h[16] << 8 | h[17];
  const bool pageOk = page == 1 || (page >= 512 && page <= 32768 && (page & (page - 1)) == 0);
  const bool versionsOk = h[18] >= 1 && h[18] <= 2 && h[19] >= 1 && h[19] <= 2;
  if (!pageOk || !versionsOk || h[21] != 64 || h[22] != 32 || h[23] != 32) return Header::NotSqlite;
  return Header::Sqlite;
}

// The layout of an existing file, read on a connection of its own that
// only reads, so that nothing of a file that is not ours is changed.
Layout Examine(const std::string& path, int* version, std::string* why) {
  switch (ReadHeader(path)) {
    case Header::Empty: return Layout::Empty;
    case Header::NotSqlite: *why = "it is not a database"; return Layout::Damaged;
    default: break;
  }
  sqlite3* db = OpenFile(path, SQLITE_OPEN_READONLY, why);
  if (db == nullptr) return Layout::Unreadable;
  const Layout layout = ReadLayout(db, version, why);
  sqlite3_close(db);
  return layout;
}

// Journal files left without their history would be read into a new one.
void MoveOrphanJournals(const std::string& path) {
  struct stat st {};
  if (lstat((path + "-wal").c_str(), &st) != 0) return;
  const std::string aside = path + ".orphan-" + Today();
  for (int n = 1; n < 1000; ++n) {
    const std::string name = (n == 1 ? aside : aside + "-" + std::to_string(n)) + "-wal";
    if (RenameAside(path + "-wal", name)) break;
    if (errno != EEXIST) break;
  }
}

}  // namespace

// ---- Opening -----------------------------------------------------------------------

namespace {

// Moves a damaged history aside and says so; false (and said) when it cannot be.
bool SetAside(const std::string& path, const std::string& why) {
  const std::string aside = MoveAside(path);
  if (aside.empty()) {
    Say(path, why + ", and it cannot be moved aside (" + std::strerror(errno) + ")");
    return false;
  }
  std::fprintf(stderr, "%s: the answer history %s was damaged; it is kept as %s and a new one is started\n",
               program_invocation_short_name, path.c_str(), aside.c_str());
  return true;
}

// The game's connection to its history, made, upgraded or started anew as
// OpenForRecording says; null when there is none (said).
sqlite3* ConnectForRecording(const std::string& path) {
  if (path.empty()) {
    Say("(none)", "there is no home folder");
    return nullptr;
  }
  std::string why;
  if (!MakeDirectories(Folder(path))) {
    Say(path, Errno("its folder cannot be made"));
    return nullptr;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int look = Look(path, &why);
    if (look < 0) {
      Say(path, why);
      return nullptr;
    }
    int version = 0;
    const Layout layout = look == 0 ? Layout::Empty : Examine(path, &version, &why);
    if (layout == Layout::Damaged && attempt == 0) {
      if (!SetAside(path, why)) return nullptr;
      continue;
    }
    if (layout != Layout::Ours && layout != Layout::Empty) {
      Say(path, why);
      return nullptr;
    }
    if (layout == Layout::Empty) MoveOrphanJournals(path);
    if (look == 0 && !MakeFile(path, &why)) {
      Say(path, why);
      return nullptr;
    }
    sqlite3* db = OpenFile(path, SQLITE_OPEN_READWRITE, &why);
    if (db == nullptr) {
      Say(path, why);
      return nullptr;
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
      sqlite3_close(db);
      Say(path, "it is read-only; it is left as it is");
      return nullptr;
    }
    if (!UseWriteAheadLog(db, &why) || !Upgrade(db, version, &why)) {
      sqlite3_close(db);
      Say(path, why);
      return nullptr;
    }
    // A history of ours is the child's private record.
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) chmod(path.c_str(), st.st_mode & 0700);
    return db;
  }
  Say(path, why);
  return nullptr;
}

}  // namespace

std::unique_ptr<SqliteHistory> SqliteHistory::OpenForRecording(const std::string& path) {
  std::unique_ptr<SqliteHistory> store(new SqliteHistory(nullptr, true, LatestLayout()));
  store->path_ = path;
  return store->Connect() ? std::move(store) : nullptr;
}

bool SqliteHistory::Connect() {
  db_ = ConnectForRecording(path_);
  if (db_ == nullptr) return false;
  struct stat st {};
  if (lstat(path_.c_str(), &st) == 0) {
    device_ = st.st_dev;
    inode_ = st.st_ino;
  }
  const std::string insert = std::string("INSERT INTO answers (") + (kColumns + 4) +
                             ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
  if (sqlite3_prepare_v3(db_, insert.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr) != SQLITE_OK) {
    Say(path_, sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

bool SqliteHistory::StartAnew() {
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
  return SetAside(path_, "it is damaged") && Connect();
}

std::unique_ptr<SqliteHistory> SqliteHistory::OpenForReading(const std::string& path, std::string* why) {
  std::string reason;
  const int look = path.empty() ? 0 : Look(path, &reason);
  if (look < 0) {
    if (why != nullptr) *why = reason;
    return nullptr;
  }
  if (look == 0) return std::unique_ptr<SqliteHistory>(new SqliteHistory(nullptr, false, 0));
  int version = 0;
  Layout layout = Examine(path, &version, &reason);
  sqlite3* db = layout == Layout::Ours ? OpenFile(path, SQLITE_OPEN_READONLY, &reason) : nullptr;
  if (layout == Layout::Ours && db == nullptr) layout = Layout::Unreadable;
  if (layout == Layout::Ours) return std::unique_ptr<SqliteHistory>(new SqliteHistory(db, false, version));
  sqlite3_close(db);
  // A file the game has only just made holds no answers yet.
  if (layout == Layout::Empty) return std::unique_ptr<SqliteHistory>(new SqliteHistory(nullptr, false, 0));
  if (why != nullptr) *why = reason;
  return nullptr;
}

SqliteHistory::~SqliteHistory() {
  sqlite3_finalize(insert_);
  sqlite3_close(db_);
}

void SqliteHistory::Complain(const std::string& why) {
  if (complained_) return;
  complained_ = true;
  Say(path_, why);
}

// ---- Writing and reading ---------------------------------------------------------------

bool SqliteHistory::Append(const std::vector<AnswerRecord>& answers) {
  if (!recording_ || db_ == nullptr || insert_ == nullptr) return false;
  if (answers.empty()) return true;
  // A history removed while the game plays (or put back from a copy) is
  // not written through a name that no longer leads to it: the game goes on
  // with the file now there, or a new one.
  struct stat st {};
  if (!path_.empty() && (lstat(path_.c_str(), &st) != 0 || st.st_dev != device_ || st.st_ino != inode_)) {
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
    if (!Connect()) {
      complained_ = true;  // said by Connect
      return false;
    }
  }
  bool ok = Exec(db_, "BEGIN IMMEDIATE");
  for (size_t i = 0; ok && i < answers.size(); ++i) {
    const AnswerRecord& a = answers[i];
    sqlite3_stmt* st = insert_;
    sqlite3_bind_int64(st, 1, a.when);
    sqlite3_bind_int(st, 2, a.utcOffset);
    sqlite3_bind_text(st, 3, KindText(a.kind), -1, SQLITE_STATIC);
    if (a.level >= 0 && a.level < 4) {
      sqlite3_bind_int(st, 4, a.level);
    } else {
      sqlite3_bind_null(st, 4);
    }
    sqlite3_bind_text(st, 5, OperationSymbol(a.operation), -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 6, a.puzzle.data(), static_cast<int>(a.puzzle.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 7, a.answer.data(), static_cast<int>(a.answer.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 8, a.typed.data(), static_cast<int>(a.typed.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 9, OutcomeText(a.outcome), -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 10, a.millis);
    ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
  ok = ok && Exec(db_, "COMMIT");
  if (!ok) {
    const int code = sqlite3_errcode(db_);
    const std::string message = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    // Damage found only now, deep in the file: it is set aside as at the
    // start, once, and the answers go into the new history.
    if ((code == SQLITE_CORRUPT || code == SQLITE_NOTADB) && !startedAnew_) {
      startedAnew_ = true;
      if (StartAnew()) return Append(answers);
      complained_ = true;  // said by StartAnew
      return false;
    }
    Complain("answers cannot be written: " + message);
  }
  return ok;
}

bool SqliteHistory::Scan(const HistoryQuery& query, const std::function<void(const AnswerRecord&)>& visit) {
  if (db_ == nullptr) return true;
  std::string sql = std::string("SELECT ") + kColumns +
                    " FROM answers WHERE when_utc >= ?1 AND when_utc < ?2";
  if (query.kind) sql += " AND kind = ?3";
  sql += " ORDER BY when_utc, id";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
  sqlite3_bind_int64(st, 1, query.from);
  sqlite3_bind_int64(st, 2, query.to);
  if (query.kind) sqlite3_bind_text(st, 3, KindText(*query.kind), -1, SQLITE_STATIC);
  const auto text = [&](int column) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return std::string_view(p != nullptr ? p : "", p != nullptr ? static_cast<size_t>(sqlite3_column_bytes(st, column)) : 0);
  };
  int rc;
  AnswerRecord a;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    // Rows of kinds or outcomes this program does not know are passed over.
    const std::string_view kind = text(3), outcome = text(9);
    if (kind == "word") {
      a.kind = Kind::Word;
    } else if (kind == "sum") {
      a.kind = Kind::Sum;
    } else {
      continue;
    }
    if (outcome == "right") {
      a.outcome = Outcome::Right;
    } else if (outcome == "wrong") {
      a.outcome = Outcome::Wrong;
    } else if (outcome == "skipped") {
      a.outcome = Outcome::Skipped;
    } else {
      continue;
    }
    a.id = sqlite3_column_int64(st, 0);
    a.when = sqlite3_column_int64(st, 1);
    const int64_t offset = sqlite3_column_int64(st, 2);
    a.utcOffset = offset < -86399 || offset > 86399 ? 0 : static_cast<int32_t>(offset);
    const int64_t level = sqlite3_column_int64(st, 4);
    a.level = sqlite3_column_type(st, 4) == SQLITE_INTEGER && level >= 0 && level < 4 ? static_cast<int>(level) : kNoLevel;
    a.operation = OperationOfSymbol(text(5));
    a.puzzle.assign(text(6));
    a.answer.assign(text(7));
    a.typed.assign(text(8));
    const int64_t millis = sqlite3_column_int64(st, 10);
    a.millis = millis < 0 ? 0 : millis > INT32_MAX ? INT32_MAX : static_cast<int32_t>(millis);
    visit(a);
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

bool SqliteHistory::Forget() {
  if (db_ == nullptr) return true;
  if (!recording_) return false;
  // Freed pages are overwritten with zeros, the log is emptied and the file
  // made as small as its layout: nothing of the answers stays on the disk.
  const bool ok = Exec(db_, "PRAGMA secure_delete = ON") && Exec(db_, "BEGIN IMMEDIATE") &&
                  Exec(db_, "DELETE FROM answers") && Exec(db_, "COMMIT");
  if (!ok) {
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    return false;
  }
  Exec(db_, "VACUUM");
  Exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)");
  return true;
}

// ---- Files ------------------------------------------------------------------------------

std::string HistoryFilePath() {
  // A relative XDG_DATA_HOME is to be ignored.
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (data != nullptr && data[0] == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
      const passwd* user = getpwuid(getuid());
      home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/') return {};
    base = std::string(home) + "/.local/share";
  }
  return base + "/mixora/history.sqlite";
}

bool ForgetHistory(const std::string& path, std::string* why) {
  std::string reason;
  const int look = Look(path, &reason);
  if (look == 0) return true;
  int version = 0;
  Layout layout = look < 0 ? Layout::Unreadable : Examine(path, &version, &reason);
  sqlite3* db = layout == Layout::Ours ? OpenFile(path, SQLITE_OPEN_READWRITE, &reason) : nullptr;
  if (layout == Layout::Ours && db == nullptr) layout = Layout::Unreadable;
  if (layout == Layout::Empty) {
    sqlite3_close(db);
    return true;
  }
  if (layout == Layout::Ours && sqlite3_db_readonly(db, "main") == 1) reason = "it is read-only";
  if (layout == Layout::Ours && sqlite3_db_readonly(db, "main") != 1) {
    SqliteHistory store(db, true, version);
    if (store.Forget()) return true;
    reason = sqlite3_errmsg(db);
    if (why != nullptr) *why = reason;
    return false;
  }
  sqlite3_close(db);
  if (why != nullptr) *why = reason;
  return false;
}

bool ExportCsvFile(HistoryStore& store, const HistoryQuery& query, const std::string& csvPath, std::string* why) {
  std::string temp = csvPath + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    if (why != nullptr) *why = Errno("cannot write beside it");
    return false;
  }
  bool ok = WriteCsv(store, query, [&](std::string_view chunk) {
    while (!chunk.empty()) {
      const ssize_t n = write(fd, chunk.data(), chunk.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      chunk.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  });
  if (!ok && why != nullptr) *why = errno != 0 ? Errno("cannot write it") : "the history cannot be read";
  ok = ok && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.c_str(), csvPath.c_str()) != 0) {
    if (why != nullptr) *why = Errno("cannot put it in place");
    ok = false;
  }
  if (!ok) unlink(temp.c_str());  // ours: made above
  return ok;
}

// ---- The clock -------------------------------------------------------------------------------

int64_t SystemHistoryClock::Now() { return static_cast<int64_t>(std::time(nullptr)); }

int32_t SystemHistoryClock::UtcOffset(int64_t when) {
  const std::time_t t = static_cast<std::time_t>(when);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  return static_cast<int32_t>(local.tm_gmtoff);
}

int64_t SystemHistoryClock::SteadyMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace mixora::history
