// The progress window in its real widgets, offscreen, on a history in
// memory: what the chart, its table and the lists of the most missed show,
// the range and the kind, what a screen reader is given, the pages, the CSV
// and forgetting.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <set>

#include "Answers.h"
#include "history/testing/MemoryHistoryStore.h"
#include "platform/history/SqliteHistory.h"
#include "platform/qt/progress/Charts.h"
#include "platform/qt/progress/ProgressWindow.h"
#include "print/testing/MemoryPrinter.h"

namespace mixora::qt {
namespace {

using mixora::testing::kDay;
using mixora::testing::kNow;

// A store that hands the shared history out, as each opening of the file
// would.
class SharedStore final : public history::HistoryStore {
 public:
  // The shared history is held by reference, not owned, so it must outlive each store handed out.
  // Dropping one of these leaves the answers in place for the next opening.
  explicit SharedStore(history::testing::MemoryHistoryStore& store) : store_(store) {}
  bool Append(const std::vector<history::AnswerRecord>& a) override { return store_.Append(a); }
  bool Scan(const history::HistoryQuery& q, const std::function<void(const history::AnswerRecord&)>& v) override {
    return store_.Scan(q, v);
  }
  // The fixture sets no forget port, so a window opened there can empty the shared history only
  // through this call.
  bool Forget() override { return store_.Forget(); }

 private:
  history::testing::MemoryHistoryStore& store_;
};

// The charts have no meta-object of their own: found by their names.
WeekChart* WeekChartOf(ProgressWindow& w) { return dynamic_cast<WeekChart*>(w.findChild<QWidget*>("weekChart")); }
// Null when no child has the name or the child is of another class, so a test asserts on the
// result before using it.
TimeChart* TimeChartOf(ProgressWindow& w) { return dynamic_cast<TimeChart*>(w.findChild<QWidget*>("timeChart")); }

// Tests set up the answers, the clock and the replies to the window's questions here, then drive
// the window through its own calls and keys. The window is a local of each test body, so it is
// gone before the members its ports point to.
class ProgressWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_.Append(mixora::testing::SomeAnswers());
    printer_.Accept(20, 40);
  }

  std::unique_ptr<ProgressWindow> Open() {
    ProgressWindow::Ports ports;
    // A new wrapper for each opening, all over one history: what a test appends to store_ behind
    // the window's back is there at the window's next read.
    ports.open = [this](std::string*) { return std::make_unique<SharedStore>(store_); };
    ports.printer = &printer_;
    // A fixed clock and, below, a zero offset keep the week labels the same on any day and in any
    // time zone.
    ports.now = [] { return kNow; };
    ports.utcOffset = [](int64_t) { return 0; };
    // The reply is read when the question comes, not when the window is opened, so a test can
    // change answer_ between two calls. The question is kept for the test to look at.
    ports.confirm = [this](const QString& q) {
      asked_ = q;
      return answer_;
    };
    ports.csvPath = [this](const QString& proposed) {
      proposed_ = proposed;
      return csv_;
    };
    auto w = std::make_unique<ProgressWindow>(std::move(ports));
    w->show();
    // An EXPECT, since a fatal ASSERT cannot stand in a function that returns a value. Visibility
    // and drawing are tested later, so the window has to be on the screen first.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return w;
  }

  // Looks a table up by its accessible name, so a changed name fails the tests too. The failure
  // noted here does not stop the test: a caller that uses the result unchecked would then go
  // through a null pointer.
  static QTableWidget* Table(ProgressWindow& w, const QString& name) {
    for (QTableWidget* t : w.findChildren<QTableWidget*>()) {
      if (t->accessibleName() == name) return t;
    }
    ADD_FAILURE() << "no table " << name.toStdString();
    return nullptr;
  }

  // Gives -1 for a header that is not there, which the tests of one kind use as their answer.
  // Passed on to item() it yields null, so a renamed column crashes a test that reads its cell.
  static int Column(QTableWidget* t, const QString& header) {
    for (int c = 0; c < t->columnCount(); ++c) {
      if (t->horizontalHeaderItem(c)->text() == header) return c;
    }
    return -1;
  }

  history::testing::MemoryHistoryStore store_;
  mixora::testing::MemoryPrinter printer_;
  QString asked_, proposed_, csv_;
  bool answer_ = false;
};

TEST_F(ProgressWindowTest, OpensOnEightWeeksWithTheTableTheChartIsDrawnFrom) {
  auto w = Open();
  QTableWidget* t = Table(*w, "Answers each week by kind and level");
  ASSERT_NE(t, nullptr);
  // Eight weeks are 56 days, Fri 11-6 to Thu 12-31, and the rows are weeks from Monday: the first
  // day falls in the week of 11-2 and the last in that of 12-28, which makes nine rows, not eight.
  ASSERT_EQ(t->rowCount(), 9);
  const int last = t->rowCount() - 1;
  EXPECT_EQ(t->item(last, 0)->text(), "12-28");
  // Shares are rounded to whole percents: two right of three is 66.7, shown as 67.
  EXPECT_EQ(t->item(last, Column(t, "Words Easy"))->text(), "3 (67% right)");
  EXPECT_EQ(t->item(last, Column(t, "Sums Medium"))->text(), "4 (25% right)");
  EXPECT_EQ(t->item(last, Column(t, "Words seconds per answer"))->text(), "3.0 s");
  // Three rows up from 12-28 is the week of 12-7, which the chart's words below name with the same
  // two answers.
  EXPECT_EQ(t->item(last - 3, Column(t, "Words Beginner"))->text(), "2 (100% right)");
  // A week without answers of a kind and level shows a dash, not a zero or an empty cell.
  EXPECT_EQ(t->item(0, Column(t, "Words Beginner"))->text(), QString::fromUtf8("\u2013"));
  // The chart says in words what it draws, from the same figures.
  auto* chart = WeekChartOf(*w);
  ASSERT_NE(chart, nullptr);
  // Asked through the accessibility interface, the way a screen reader gets it, and not from the
  // chart's own property.
  const QString said = QAccessible::queryAccessibleInterface(chart)->text(QAccessible::Description);
  EXPECT_TRUE(said.contains("week of 12-28: 3 words, 67% right, 4 sums, 25% right")) << said.toStdString();
  EXPECT_TRUE(said.contains("week of 12-7: 2 words, 100% right, no sums")) << said.toStdString();
  auto* time = TimeChartOf(*w);
  ASSERT_NE(time, nullptr);
  EXPECT_TRUE(time->accessibleDescription().contains("week of 12-28: words 3.0 seconds, sums 4.0 seconds"))
      << time->accessibleDescription().toStdString();
  // The chart is drawn: not one colour all over.
  const QImage image = chart->grab().toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3) {
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  }
  // Every third pixel each way is enough: a chart left blank would give a single colour.
  EXPECT_GT(colours.size(), 6u);
}

TEST_F(ProgressWindowTest, TheMostMissedWithTheLastWrongAnswer) {
  auto w = Open();
  QTableWidget* sums = Table(*w, "Sums missed most");
  QTableWidget* words = Table(*w, "Words missed most");
  ASSERT_NE(sums, nullptr);
  ASSERT_NE(words, nullptr);
  // The most missed comes first. The columns are the puzzle, its misses, the last wrong answer and
  // the level.
  EXPECT_EQ(sums->item(0, 0)->text(), "7 * 8 =");
  EXPECT_EQ(sums->item(0, 1)->text(), "2");
  EXPECT_EQ(sums->item(0, 2)->text(), "54");
  EXPECT_EQ(sums->item(0, 3)->text(), "Medium");
  EXPECT_EQ(sums->item(1, 0)->text(), QString::fromUtf8("56 \u00F7 8 ="));
  EXPECT_EQ(words->item(0, 0)->text(), "house");
  EXPECT_EQ(words->item(0, 2)->text(), "hoose");
  // Ten weeks ago's miss is not in eight weeks, but in all.
  EXPECT_EQ(sums->rowCount(), 2);
  // The table is read straight after the call and through the pointer found before it, so a change
  // of range must refill the same widget at once, not build another or wait for the event loop.
  w->SetSpan(history::Span::All);
  EXPECT_EQ(sums->rowCount(), 3);
  // Ten weeks before 12-31 is 10-22, in the week of 10-19. From there to the week of 12-28 is
  // eleven rows, and an older answer may add more.
  EXPECT_GE(Table(*w, "Answers each week by kind and level")->rowCount(), 11);
  w->SetSpan(history::Span::LastWeek);
  EXPECT_EQ(Table(*w, "Answers each week by kind and level")->rowCount(), 2);  // Fri 12-25 to Thu 12-31
}

TEST_F(ProgressWindowTest, OneKindShowsThatKindAlone) {
  auto w = Open();
  w->SetKinds(1);
  QTableWidget* t = Table(*w, "Answers each week by kind and level");
  EXPECT_NE(Column(t, "Words Easy"), -1);
  EXPECT_EQ(Column(t, "Sums Easy"), -1);
  // The table of the other kind is hidden, not deleted, so it can still be found by name.
  EXPECT_FALSE(Table(*w, "Sums missed most")->isVisible());
  EXPECT_FALSE(WeekChartOf(*w)->accessibleDescription().contains("sums"));
  w->SetKinds(2);
  EXPECT_EQ(Column(t, "Words Easy"), -1);
  EXPECT_NE(Column(t, "Sums Medium"), -1);
}

TEST_F(ProgressWindowTest, ReloadShowsWhatTheGameWroteSince) {
  auto w = Open();
  // One minute before the clock's now, so it is in range and newer than the other misses: the
  // count goes from 2 to 3 and 57 takes the place of 54 as the last wrong answer.
  store_.Append({mixora::testing::Sum(kNow - 60, 2, "7 * 8 =", kOpMultiply, "56", "57")});
  QTest::keyClick(w.get(), Qt::Key_F5);
  QTableWidget* sums = Table(*w, "Sums missed most");
  EXPECT_EQ(sums->item(0, 1)->text(), "3");
  EXPECT_EQ(sums->item(0, 2)->text(), "57");
}

TEST_F(ProgressWindowTest, PrintsThePagesOfWhatItShows) {
  auto w = Open();
  w->PrintReport();
  w->PrintPractice();
  std::vector<uint32_t> dialogs;
  for (const auto& c : printer_.calls()) {
    if (c.kind == mixora::testing::MemoryPrinter::Kind::Dialog) dialogs.push_back(c.flags);
  }
  // One dialog for each print, in the order of the calls, each with the flags of its own document.
  EXPECT_EQ(dialogs, (std::vector<uint32_t>{kProgressReportDialogFlags, kPracticeSheetDialogFlags}));
  EXPECT_EQ(printer_.misuses(), 0);
}

TEST_F(ProgressWindowTest, ExportsEveryAnswerAsCsv) {
  QTemporaryDir dir;
  csv_ = dir.filePath("history.csv");
  auto w = Open();
  w->SetSpan(history::Span::LastWeek);  // the file has the whole history all the same
  ASSERT_TRUE(w->ExportCsv());
  EXPECT_TRUE(proposed_.endsWith("/Mixora History.csv")) << proposed_.toStdString();
  QFile file(csv_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  // A header, eleven answers, and the last line's end.
  ASSERT_EQ(lines.size(), 13);
  EXPECT_TRUE(lines[0].startsWith("when,kind,level")) << lines[0].toStdString();
  EXPECT_TRUE(lines[12].isEmpty());
  // Cancelled: nothing written.
  csv_.clear();
  EXPECT_FALSE(w->ExportCsv());
  // A folder that is not there: a failure, no file.
  csv_ = dir.filePath("missing/history.csv");
  // Queued before the export, because the message box keeps the call from returning until it is
  // closed. The timer fires in the box's own event loop; without it the test would hang.
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->inherits("QMessageBox")) top->close();
    }
  });
  EXPECT_FALSE(w->ExportCsv());
  EXPECT_FALSE(QFile::exists(csv_));
}

TEST_F(ProgressWindowTest, ForgetsOnlyAfterAYes) {
  auto w = Open();
  answer_ = false;
  EXPECT_FALSE(w->ForgetHistory());
  EXPECT_TRUE(asked_.contains("Forget every answer"));
  EXPECT_EQ(store_.All().size(), 11u);
  answer_ = true;
  EXPECT_TRUE(w->ForgetHistory());
  EXPECT_TRUE(store_.All().empty());
  // An empty list still has one row, which says so; the cell is there to be read.
  EXPECT_EQ(Table(*w, "Sums missed most")->item(0, 0)->text(), "None missed");
  EXPECT_TRUE(WeekChartOf(*w)->accessibleDescription().contains("no words, no sums"));
}

// Seen once: the last week's row behind the table's scroll bar.
TEST_F(ProgressWindowTest, EveryWeekOfEightWeeksIsInViewAtEveryWidthAndZoom) {
  auto w = Open();
  QTableWidget* t = Table(*w, "Answers each week by kind and level");
  for (const QSize size : {QSize(700, 900), QSize(1000, 800), QSize(2400, 1400)}) {
    for (int zoom : {0, 2, -2}) {
      w->resize(size);
      w->ZoomBy(0);
      w->ZoomBy(zoom);
      // The new size and font reach the table's layout through events, so they are handled before
      // anything is measured.
      QCoreApplication::processEvents();
      // The rectangle is in the viewport's coordinates. In a viewport 300 high, a last row from
      // 270 to 299 passes and one from 280 to 309, cut off below, fails; a negative top would mean
      // it was scrolled out above.
      const QRect last = t->visualItemRect(t->item(t->rowCount() - 1, 0));
      EXPECT_LE(last.bottom(), t->viewport()->height()) << size.width() << " zoom " << zoom;
      EXPECT_GE(last.top(), 0);
    }
  }
  // The answers beside the skips, as the table counts them.
  const auto labels = w->findChildren<QLabel*>();
  // Of the eleven answers stored, nine are in the eight weeks: 3 words and 4 sums in the week of
  // 12-28, and 2 words in that of 12-7.
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "9 answers, 0 skipped"; }));
}

TEST_F(ProgressWindowTest, ZoomsWithItsWidthAndTheKeys) {
  auto w = Open();
  w->resize(1000, 700);
  QTableWidget* t = Table(*w, "Answers each week by kind and level");
  QCoreApplication::processEvents();
  // The size is compared with itself at another width, as the points themselves depend on the
  // platform's font.
  const qreal at1000 = t->font().pointSizeF();
  w->resize(2000, 1400);
  QCoreApplication::processEvents();
  EXPECT_NEAR(t->font().pointSizeF(), 2 * at1000, 0.1);
  QTest::keyClick(w.get(), Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_GT(t->font().pointSizeF(), 2 * at1000 + 0.5);
  QTest::keyClick(w.get(), Qt::Key_0, Qt::ControlModifier);
  // Ctrl+0 goes back to the size that fits the present width, not to the one measured at 1000.
  EXPECT_NEAR(t->font().pointSizeF(), 2 * at1000, 0.1);
}

}  // namespace
}  // namespace mixora::qt

namespace mixora::qt {
namespace {

// On a real history file, as the desktop has it: the window reads while the
// game keeps its file open and writes, and forgets while it is open too.
TEST(ProgressWindowOnAFileTest, ReadsWhileTheGameWritesAndForgetsUnderIt) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("history.sqlite").toStdString();
  std::unique_ptr<history::SqliteHistory> game = history::SqliteHistory::OpenForRecording(path);
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(game->Append(mixora::testing::SomeAnswers()));

  mixora::testing::MemoryPrinter printer;
  ProgressWindow::Ports ports;
  ports.open = [path](std::string* why) -> std::unique_ptr<history::HistoryStore> {
    return history::SqliteHistory::OpenForReading(path, why);
  };
  // Forgetting has a port of its own here, which works on the path and not on the store opened for
  // reading.
  ports.forget = [path](std::string* why) { return history::ForgetHistory(path, why); };
  ports.printer = &printer;
  ports.now = [] { return kNow; };
  ports.utcOffset = [](int64_t) { return 0; };
  ports.confirm = [](const QString&) { return true; };
  // Must come before the next line, which moves the ports away.
  ProgressWindow::StartFirstLook(ports);
  ProgressWindow w(std::move(ports));
  const auto sumsMissed = [&w]() -> QTableWidget* {
    for (QTableWidget* t : w.findChildren<QTableWidget*>()) {
      if (t->accessibleName() == "Sums missed most") return t;
    }
    return nullptr;
  };
  ASSERT_NE(sumsMissed(), nullptr);
  EXPECT_EQ(sumsMissed()->item(0, 0)->text(), "7 * 8 =");
  EXPECT_EQ(sumsMissed()->item(0, 1)->text(), "2");

  // The game goes on writing; the window sees it on Reload.
  ASSERT_TRUE(game->Append({mixora::testing::Sum(kNow - 30, 2, "7 * 8 =", kOpMultiply, "56", "57")}));
  w.Reload();
  EXPECT_EQ(sumsMissed()->item(0, 1)->text(), "3");
  EXPECT_EQ(sumsMissed()->item(0, 2)->text(), "57");

  // Forgotten while the game has the file open; what it writes next is kept.
  EXPECT_TRUE(w.ForgetHistory());
  EXPECT_EQ(sumsMissed()->item(0, 0)->text(), "None missed");
  ASSERT_TRUE(game->Append({mixora::testing::Sum(kNow - 20, 1, "3 + 4 =", kOpAdd, "7", "6")}));
  w.Reload();
  EXPECT_EQ(sumsMissed()->item(0, 0)->text(), "3 + 4 =");
  // A count of 1 and the new sum in the first row show that none of the forgotten misses came back
  // with the game's next write.
  EXPECT_EQ(sumsMissed()->item(0, 1)->text(), "1");
}

// No file yet (the game never played): an empty window that says so.
TEST(ProgressWindowOnAFileTest, NoHistoryYetIsAnEmptyWindow) {
  QTemporaryDir dir;
  // The folder is missing as well as the file, so the checks at the end catch a reader that makes
  // either.
  const std::string path = dir.filePath("mixora/history.sqlite").toStdString();
  mixora::testing::MemoryPrinter printer;
  ProgressWindow::Ports ports;
  ports.open = [path](std::string* why) -> std::unique_ptr<history::HistoryStore> {
    return history::SqliteHistory::OpenForReading(path, why);
  };
  ports.printer = &printer;
  ports.now = [] { return kNow; };
  ports.utcOffset = [](int64_t) { return 0; };
  ProgressWindow w(std::move(ports));
  const auto labels = w.findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                          [](QLabel* l) { return l->text().startsWith("No answers in this range yet"); }));
  EXPECT_TRUE(w.figures().missedWords.empty());
  // Nothing made by reading.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("mixora")));
}

}  // namespace
}  // namespace mixora::qt
