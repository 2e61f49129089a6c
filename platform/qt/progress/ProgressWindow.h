// The parent's window on the child's history: a chart of each week's answers
// and share right by kind and level with the table it is drawn from, the
// seconds per answer over the weeks, the words and sums most often missed;
// a range and a kind to choose; the progress report and the practice sheet
// on paper; the history as CSV, and forgetting it.
//
// The history is opened anew for every reading, so the window reads what
// the game has written since (Reload, F5), while the game plays on.
#pragma once

#include <QFont>
#include <QMainWindow>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "history/HistoryStore.h"
#include "history/Progress.h"
#include "print/PrinterPort.h"
#include "print/ProgressPages.h"

class QComboBox;
class QLabel;
class QTableWidget;
class QScrollArea;

namespace mixora::qt {

class WeekChart;
class TimeChart;

class ProgressWindow final : public QMainWindow {
 public:
  // One reading of the history for a range and kind.
  struct Look {
    int64_t now = 0;
    int32_t utcOffset = 0;
    history::ProgressSummary summary;
    bool opened = false;  // the history could be opened
    bool ok = true;       // and read
    std::string why;
  };

  struct Ports {
    // Opens the history for reading (a missing one is an empty history);
    // null with the reason when it cannot be read.
    std::function<std::unique_ptr<history::HistoryStore>(std::string* why)> open;
    // Forgets every answer kept; false with the reason when it could not.
    // Null: the store's own Forget.
    std::function<bool(std::string* why)> forget;
    Printer* printer = nullptr;
    // Seconds since 1970 now, and local time's offset from UTC then.
    std::function<int64_t()> now;
    std::function<int32_t(int64_t)> utcOffset;
    // Where the window's size and state are kept; empty: nowhere.
    std::string statePath;
    // Asks the user a yes-or-no question; true for yes. Null: a message box.
    std::function<bool(const QString& question)> confirm;
    // The file Export CSV writes; empty when cancelled. Null: a file dialog.
    std::function<QString(const QString& proposed)> csvPath;
    // The first look (eight weeks, both kinds), when it is being read
    // already (StartFirstLook).
    std::shared_ptr<std::future<Look>> firstLook;
  };

  // Starts reading the first look on a thread of its own, so that it is
  // read while the toolkit and the window are being made.
  static void StartFirstLook(Ports& ports);

  explicit ProgressWindow(Ports ports, QWidget* parent = nullptr);
  ~ProgressWindow() override;

  // Reads the history again for the range and kind chosen.
  void Reload();
  // The figures shown now.
  const ProgressFigures& figures() const { return figures_; }
  void SetSpan(history::Span span);
  // 0 words and sums, 1 words, 2 sums.
  void SetKinds(int choice);

  void PrintReport();
  void PrintPractice();
  // True when the file was written.
  bool ExportCsv();
  // True when the history was forgotten (after the user said yes).
  bool ForgetHistory();

  // The zoom the player chose on top of the window's own (Ctrl++, Ctrl+-).
  qreal userZoom() const { return userZoom_; }
  void ZoomBy(int steps);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  static Look Read(const Ports& ports, history::Span span, std::optional<history::Kind> kind);
  void BuildMenus();
  void Show(const history::ProgressSummary& summary);
  void FillWeekTable();
  void FillMissed(QTableWidget* table, const std::vector<history::Missed>& missed, const QString& what);
  void ApplyZoom();
  // Each table as high as its rows (the weeks' up to a dozen).
  void FitTables();
  void SaveState();
  void PlaceAtStart();
  SystemDate Today() const;

  Ports ports_;
  QComboBox* span_ = nullptr;
  QComboBox* kinds_ = nullptr;
  QLabel* status_ = nullptr;
  WeekChart* weekChart_ = nullptr;
  TimeChart* timeChart_ = nullptr;
  QTableWidget* weekTable_ = nullptr;
  QTableWidget* missedWords_ = nullptr;
  QTableWidget* missedSums_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  ProgressFigures figures_;
  history::PracticeChoice practice_;
  qreal baseFontPoints_ = 10;
  qreal userZoom_ = 1;
  qreal appliedZoom_ = 0;
  QFont zoomedFont_;
};

// The file the window's state is kept in: "progress-window" beside the
// game's window state.
std::string ProgressWindowStatePath();

}  // namespace mixora::qt
