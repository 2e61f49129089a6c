/*
 * Shows the kept answers in charts and tables, and prints, exports or forgets them. Reload is the
 * centre: a changed choice or F5 makes it Read a Look from the store, turn it into figures_ and
 * practice_, and have Show hand the figures to the charts and tables. The two print commands use
 * what the last Reload left, while ExportCsv opens the store again. ApplyZoom derives the font
 * from the window's width and userZoom_ and refits the tables; PlaceAtStart calls it before the
 * controls exist, so that they are made in the right font.
 */
#include "platform/qt/progress/ProgressWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QFontMetrics>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "history/Csv.h"
#include "platform/qt/desktop/WindowState.h"
#include "platform/qt/progress/Charts.h"

namespace mixora::qt {
namespace {

// The width at which the window shows its content at its own size; wider
// windows zoom it up, as the game's window does.
constexpr int kDesignWidth = 1000;
constexpr qreal kSmallestZoom = 0.75;
constexpr qreal kLargestZoom = 4;
constexpr qreal kZoomStep = 1.15;

const char* const kLevelNames[kProgressLevels] = {"Beginner", "Easy", "Medium", "Difficult"};
const char* const kKindNames[kProgressKinds] = {"Words", "Sums"};

QString CellText(const ProgressCell& c) {
  if (c.answers == 0) return QStringLiteral("\u2013");
  return QStringLiteral("%1 (%2% right)").arg(c.answers).arg(SharePercent(c));
}

QString SecondsText(const ProgressCell& c) {
  if (c.answers == 0) return QStringLiteral("\u2013");
  return QStringLiteral("%1 s").arg(c.seconds / static_cast<double>(c.answers), 0, 'f', 1);
}

QTableWidget* NewTable(const QString& name, QWidget* parent) {
  auto* table = new QTableWidget(parent);
  table->setAccessibleName(name);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setAlternatingRowColors(true);
  table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContentsOnFirstShow);
  // Columns measured once for their contents (FitHeight), rows all one
  // line high: nothing is measured again as the window is laid out.
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  return table;
}

// As high as the header and `rows` rows (all when fewer), and the scroll
// bar across when the columns are wider than the table: no row hides
// behind it.
void FitHeight(QTableWidget* table, int rows, bool measure = true) {
  // A resize passes false: neither font nor contents have changed, so the costly measuring is left
  // out and only the heights are added up again.
  if (measure) {
    // A font 16 high gives rows of 16 * 5 / 4 + 2 = 22.
    table->verticalHeader()->setDefaultSectionSize(QFontMetrics(table->font()).height() * 5 / 4 + 2);
    table->resizeColumnsToContents();
  }
  int height = table->horizontalHeader()->isHidden()
                   ? 0
                   : std::max(table->horizontalHeader()->height(), table->horizontalHeader()->sizeHint().height());
  const int shown = std::min(rows, table->rowCount());
  for (int r = 0; r < shown; ++r) height += table->rowHeight(r);
  int wide = table->verticalHeader()->isHidden() ? 0 : table->verticalHeader()->width();
  for (int c = 0; c < table->columnCount(); ++c) wide += table->columnWidth(c);
  if (wide > table->viewport()->width()) height += table->horizontalScrollBar()->sizeHint().height();
  table->setVerticalScrollBarPolicy(table->rowCount() > rows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  table->setFixedHeight(height + 2 * table->frameWidth());
}

// The most rows a table shows before it scrolls.
constexpr int kWeekRowsShown = 12;

QTableWidgetItem* Item(const QString& text, bool number = false) {
  auto* item = new QTableWidgetItem(text);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

QLabel* Heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  label->setAccessibleName(text);
  return label;
}

// In the order of history::Span's values: Reload looks names up by the span, and the range box is
// filled from the same array.
const QString kRangeNames[] = {QStringLiteral("Last week"), QStringLiteral("Last 8 weeks"), QStringLiteral("All")};

}  // namespace

// Puts the file beside the game's own: /a/b/window gives /a/b/progress-window. Without a slash
// rfind returns npos, npos + 1 wraps to 0, and the bare name is left. An empty path stays empty,
// and SaveState then writes nothing.
std::string ProgressWindowStatePath() {
  const std::string game = WindowStatePath();
  if (game.empty()) return {};
  return game.substr(0, game.rfind('/') + 1) + "progress-window";
}

ProgressWindow::ProgressWindow(Ports ports, QWidget* parent) : QMainWindow(parent), ports_(std::move(ports)) {
  setWindowTitle(QStringLiteral("Kid's Mixora Progress"));
  setObjectName(QStringLiteral("progress"));
  // pointSizeF is -1 for a font sized in pixels; 10 points stand in then, as ApplyZoom multiplies
  // this size.
  baseFontPoints_ = QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF() : 10;

  // Placed and zoomed first, so that every control is made in the font it
  // is shown in.
  PlaceAtStart();
  auto* content = new QWidget;
  // Set before the children are made, so they inherit it.
  content->setFont(zoomedFont_);
  auto* layout = new QVBoxLayout(content);

  auto* choices = new QHBoxLayout;
  auto* spanLabel = new QLabel(QStringLiteral("&Range:"), content);
  span_ = new QComboBox(content);
  for (const QString& name : kRangeNames) span_->addItem(name);
  // The last 8 weeks, the same choice StartFirstLook reads ahead, so the first Reload below can
  // use that reading.
  span_->setCurrentIndex(1);
  span_->setAccessibleName(QStringLiteral("Range"));
  spanLabel->setBuddy(span_);
  auto* kindLabel = new QLabel(QStringLiteral("&Kind:"), content);
  kinds_ = new QComboBox(content);
  kinds_->addItems({QStringLiteral("Words and sums"), QStringLiteral("Words"), QStringLiteral("Sums")});
  kinds_->setAccessibleName(QStringLiteral("Kind"));
  kindLabel->setBuddy(kinds_);
  status_ = new QLabel(content);
  status_->setAccessibleName(QStringLiteral("Answers shown"));
  choices->addWidget(spanLabel);
  choices->addWidget(span_);
  choices->addSpacing(20);
  choices->addWidget(kindLabel);
  choices->addWidget(kinds_);
  choices->addSpacing(20);
  choices->addWidget(status_, 1);
  layout->addLayout(choices);

  layout->addWidget(Heading(QStringLiteral("Answers each week and the share right"), content));
  weekChart_ = new WeekChart(content);
  layout->addWidget(weekChart_);
  weekTable_ = NewTable(QStringLiteral("Answers each week by kind and level"), content);
  layout->addWidget(weekTable_);

  layout->addWidget(Heading(QStringLiteral("Seconds per answer"), content));
  timeChart_ = new TimeChart(content);
  layout->addWidget(timeChart_);

  auto* missed = new QHBoxLayout;
  auto* wordsBox = new QVBoxLayout;
  wordsBox->addWidget(Heading(QStringLiteral("Words missed most"), content));
  missedWords_ = NewTable(QStringLiteral("Words missed most"), content);
  wordsBox->addWidget(missedWords_);
  wordsBox->addStretch();
  auto* sumsBox = new QVBoxLayout;
  sumsBox->addWidget(Heading(QStringLiteral("Sums missed most"), content));
  missedSums_ = NewTable(QStringLiteral("Sums missed most"), content);
  sumsBox->addWidget(missedSums_);
  sumsBox->addStretch();
  missed->addLayout(wordsBox, 1);
  missed->addLayout(sumsBox, 1);
  layout->addLayout(missed);
  layout->addStretch();

  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setWidget(content);
  scroll_->setFrameShape(QFrame::NoFrame);
  setCentralWidget(scroll_);

  BuildMenus();
  // Connected only now: setting the range above would otherwise have called Reload before the
  // charts and tables existed.
  connect(span_, &QComboBox::currentIndexChanged, this, [this] { Reload(); });
  connect(kinds_, &QComboBox::currentIndexChanged, this, [this] { Reload(); });
  Reload();
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QAction* report = file->addAction(QStringLiteral("&Print Progress Report..."), this, [this] { PrintReport(); });
  report->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  QAction* practice = file->addAction(QStringLiteral("Print Practice &Sheet..."), this, [this] { PrintPractice(); });
  practice->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  file->addSeparator();
  file->addAction(QStringLiteral("&Export CSV..."), this, [this] { ExportCsv(); });
  file->addAction(QStringLiteral("&Forget History..."), this, [this] { ForgetHistory(); });
  file->addSeparator();
  QAction* quit = file->addAction(QStringLiteral("E&xit"), this, [this] { close(); });
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  QAction* reload = view->addAction(QStringLiteral("&Reload"), this, [this] { Reload(); });
  reload->setShortcut(QKeySequence(Qt::Key_F5));
  QAction* in = view->addAction(QStringLiteral("Zoom &In"), this, [this] { ZoomBy(1); });
  in->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  QAction* out = view->addAction(QStringLiteral("Zoom &Out"), this, [this] { ZoomBy(-1); });
  out->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
  QAction* reset = view->addAction(QStringLiteral("&Normal Size"), this, [this] { ZoomBy(0); });
  reset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  // Flipping just this bit keeps the others, so a maximised window is maximised again after full
  // screen.
  QAction* full = view->addAction(QStringLiteral("&Full Screen"), this,
                                  [this] { setWindowState(windowState() ^ Qt::WindowFullScreen); });
  full->setShortcut(QKeySequence(Qt::Key_F11));
}

// The box's signal does the reloading, so setting the range already shown reads nothing.
void ProgressWindow::SetSpan(history::Span span) { span_->setCurrentIndex(static_cast<int>(span)); }

// 0 is both kinds, 1 words and 2 sums, as in the box; other values go to the nearest end.
void ProgressWindow::SetKinds(int choice) { kinds_->setCurrentIndex(std::clamp(choice, 0, 2)); }

// Works from its arguments alone and touches no widget, which is what lets StartFirstLook run it
// on another thread. The store lives only until the return, so each look opens the history anew.
ProgressWindow::Look ProgressWindow::Read(const Ports& ports, history::Span span, std::optional<history::Kind> kind) {
  Look look;
  // The clock is read once and kept in the look, so the query and the days Reload counts later
  // agree even when midnight falls between them.
  look.now = ports.now();
  look.utcOffset = ports.utcOffset(look.now);
  std::unique_ptr<history::HistoryStore> store = ports.open ? ports.open(&look.why) : nullptr;
  look.opened = store != nullptr;
  if (store != nullptr) {
    look.summary = history::Summarise(*store, history::QueryFor(span, kind, look.now, look.utcOffset), &look.ok);
  }
  return look;
}

// Begins reading the default choices in the background, to be called before the ports are handed
// to the window, whose first Reload collects the result. The callbacks are copied into the task,
// so it doesn't depend on the caller's ports, but they must be fit to run on another thread.
void ProgressWindow::StartFirstLook(Ports& ports) {
  // A future can't be copied; the shared pointer keeps it from making Ports uncopyable.
  ports.firstLook = std::make_shared<std::future<Look>>(std::async(
      std::launch::async, [open = ports.open, now = ports.now, utcOffset = ports.utcOffset] {
        Ports copy;
        copy.open = open;
        copy.now = now;
        copy.utcOffset = utcOffset;
        return Read(copy, history::Span::EightWeeks, std::nullopt);
      }));
}

void ProgressWindow::Reload() {
  // An empty selection is index -1 and becomes 0, which keeps the look into kRangeNames within its
  // bounds below.
  const auto span = static_cast<history::Span>(std::clamp(span_->currentIndex(), 0, 2));
  std::optional<history::Kind> kind;
  if (kinds_->currentIndex() == 1) kind = history::Kind::Word;
  if (kinds_->currentIndex() == 2) kind = history::Kind::Sum;
  Look look;
  if (ports_.firstLook != nullptr && span == history::Span::EightWeeks && !kind) {
    // Waits if the reading is not finished. A future gives its result once, so it is dropped below
    // and later reloads read the store themselves.
    look = ports_.firstLook->get();
  } else {
    look = Read(ports_, span, kind);
  }
  // Dropped even when another choice was asked for: by the next Reload it could be out of date. A
  // task still running is waited for here if this was the last pointer to its future.
  ports_.firstLook.reset();
  const history::ProgressSummary& summary = look.summary;
  const bool ok = look.ok;
  const std::string& why = look.why;
  const int64_t today = history::LocalDay(look.now, look.utcOffset);
  // Both ends count: with today as day 20000, the last week runs from 19994, seven days, and the
  // last 8 weeks from 19945, 56 days.
  const int64_t first = span == history::Span::All ? today + 1 : today - (span == history::Span::LastWeek ? 6 : 55);
  figures_ = FiguresOf(summary, first, today, !kind || *kind == history::Kind::Word,
                       !kind || *kind == history::Kind::Sum, kRangeNames[static_cast<int>(span)].toStdString());
  // Chosen from the lists just made, so the practice sheet follows the range and kind on screen.
  practice_ = history::ChoosePractice(figures_.missedWords, figures_.missedSums);
  Show(summary);
  // Told after Show, so a failed reading also replaces the earlier figures instead of leaving them
  // beside the message.
  if (!look.opened || !ok) {
    status_->setText(QStringLiteral("The history could not be read%1.")
                         .arg(why.empty() ? QString() : QStringLiteral(": ") + QString::fromStdString(why)));
  } else if (summary.answers() == 0) {
    status_->setText(QStringLiteral("No answers in this range yet: they appear here once the game has been played."));
  } else {
    // As the table counts them: answers judged, and skips beside them.
    int64_t judged = 0, skips = 0;
    for (const ProgressWeek& week : figures_.weeks) {
      judged += week.Total().answers;
      skips += week.Total().skips;
    }
    status_->setText(QStringLiteral("%1 answers, %2 skipped").arg(judged).arg(skips));
  }
}

void ProgressWindow::Show(const history::ProgressSummary&) {
  weekChart_->SetFigures(figures_);
  timeChart_->SetFigures(figures_);
  FillWeekTable();
  FillMissed(missedWords_, figures_.missedWords, QStringLiteral("Word"));
  FillMissed(missedSums_, figures_.missedSums, QStringLiteral("Sum"));
  missedWords_->setVisible(figures_.words);
  missedSums_->setVisible(figures_.sums);
}

// Measures everything again after a change of font. The missed tables ask for all their rows and
// so have no scroll bar down the side; the week table stops at kWeekRowsShown.
void ProgressWindow::FitTables() {
  FitHeight(weekTable_, kWeekRowsShown);
  FitHeight(missedWords_, missedWords_->rowCount());
  FitHeight(missedSums_, missedSums_->rowCount());
}

void ProgressWindow::FillWeekTable() {
  // A row for each week, a column for each kind at each level, then each
  // kind's total and its seconds per answer: the chart's figures, to be
  // read by someone who cannot see the chart.
  QStringList columns{QStringLiteral("Week of")};
  struct Column {
    int kind;
    int level;  // -1: the kind's total; -2: its seconds per answer
  };
  // Runs in step with the headers, one place behind because of the week's own column: four levels
  // give six columns a kind, so both kinds make 1 + 12 = 13.
  std::vector<Column> kinds;
  for (int kind = 0; kind < kProgressKinds; ++kind) {
    if (kind == 0 ? !figures_.words : !figures_.sums) continue;
    for (int level = 0; level < kProgressLevels; ++level) {
      columns << QStringLiteral("%1 %2").arg(kKindNames[kind], kLevelNames[level]);
      kinds.push_back({kind, level});
    }
    columns << QStringLiteral("%1 all").arg(kKindNames[kind]);
    kinds.push_back({kind, -1});
    columns << QStringLiteral("%1 seconds per answer").arg(kKindNames[kind]);
    kinds.push_back({kind, -2});
  }
  // clear drops the old items and headers, so stale cells can't survive a change of kind. The
  // column count comes before the labels, since labels past it are ignored.
  weekTable_->clear();
  weekTable_->setColumnCount(static_cast<int>(columns.size()));
  weekTable_->setHorizontalHeaderLabels(columns);
  weekTable_->setRowCount(static_cast<int>(figures_.weeks.size()));
  weekTable_->verticalHeader()->hide();
  for (size_t r = 0; r < figures_.weeks.size(); ++r) {
    const ProgressWeek& week = figures_.weeks[r];
    const int row = static_cast<int>(r);
    weekTable_->setItem(row, 0, Item(QString::fromStdString(week.label)));
    for (size_t c = 0; c < kinds.size(); ++c) {
      const Column& col = kinds[c];
      QString text;
      if (col.level >= 0) {
        text = CellText(week.cells[col.kind][col.level]);
      } else if (col.level == -1) {
        text = CellText(week.Kind(col.kind));
      } else {
        text = SecondsText(week.Kind(col.kind));
      }
      weekTable_->setItem(row, static_cast<int>(c) + 1, Item(text, true));
    }
  }
  FitHeight(weekTable_, kWeekRowsShown);
  // The latest week in view.
  if (weekTable_->rowCount() > 0) weekTable_->scrollToItem(weekTable_->item(weekTable_->rowCount() - 1, 0));
}

void ProgressWindow::FillMissed(QTableWidget* table, const std::vector<history::Missed>& missed, const QString& what) {
  table->clear();
  table->setColumnCount(4);
  table->setHorizontalHeaderLabels({what, QStringLiteral("Times missed"), QStringLiteral("Last typed"), QStringLiteral("Level")});
  table->verticalHeader()->hide();
  table->setRowCount(missed.empty() ? 1 : static_cast<int>(missed.size()));
  if (missed.empty()) table->setItem(0, 0, Item(QStringLiteral("None missed")));
  for (size_t i = 0; i < missed.size(); ++i) {
    const history::Missed& m = missed[i];
    const int row = static_cast<int>(i);
    table->setItem(row, 0, Item(QString::fromStdString(m.puzzle)));
    table->setItem(row, 1, Item(QString::number(m.misses), true));
    table->setItem(row, 2, Item(m.lastWrong.empty() ? QStringLiteral("(skipped)") : QString::fromStdString(m.lastWrong)));
    table->setItem(row, 3, Item(QString::fromLatin1(history::LevelName(m.level))));
  }
  FitHeight(table, table->rowCount());
}

// Goes through the ports' clock and offset as Read does, so printed pages and figures count days
// the same way.
SystemDate ProgressWindow::Today() const {
  const int64_t now = ports_.now();
  const history::CivilDate d = history::DateOfDay(history::LocalDay(now, ports_.utcOffset(now)));
  return SystemDate{d.month, d.day, d.year};
}

void ProgressWindow::PrintReport() {
  if (ports_.printer != nullptr) PrintProgressReport(figures_, *ports_.printer, Today());
}

void ProgressWindow::PrintPractice() {
  if (ports_.printer == nullptr) return;
  // A fresh seed for each sheet, so that printing again isn't bound to repeat the same random
  // choices.
  std::random_device seed;
  std::mt19937 random(seed());
  PrintPracticeSheet(practice_, *ports_.printer, Today(), random);
}

bool ProgressWindow::ExportCsv() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The system may name a Documents folder that isn't there; the home folder is proposed then.
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  const QString proposed = QDir(folder).filePath(QStringLiteral("Mixora History.csv"));
  const QString path = ports_.csvPath ? ports_.csvPath(proposed)
                                      : QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"), proposed,
                                                                     QStringLiteral("CSV files (*.csv)"));
  // An empty path is a cancelled dialog, not a failure, so nothing is said.
  if (path.isEmpty()) return false;
  std::string why;
  std::unique_ptr<history::HistoryStore> store = ports_.open ? ports_.open(&why) : nullptr;
  // The file is replaced whole or not at all.
  QSaveFile file(path);
  bool ok = file.open(QIODevice::WriteOnly);
  if (ok) {
    // A short write counts as a failure, so a full disk can't pass for a finished export.
    const auto write = [&file](std::string_view chunk) {
      return file.write(chunk.data(), static_cast<qint64>(chunk.size())) == static_cast<qint64>(chunk.size());
    };
    // A default query is passed here, not the range and kind chosen in the window.
    ok = store != nullptr && history::WriteCsv(*store, history::HistoryQuery{}, write);
  }
  // commit puts the finished file in place of the old one, so it is reached only when everything
  // was written.
  ok = ok && file.commit();
  if (!ok) {
    // Gives up the temporary file; a file already at that path stays as it was.
    file.cancelWriting();
    QMessageBox::warning(this, QStringLiteral("Kid's Mixora Progress"),
                         QStringLiteral("The history could not be written to %1%2.")
                             .arg(path, why.empty() ? QString() : QStringLiteral(" (") + QString::fromStdString(why) + ")"));
    return false;
  }
  status_->setText(QStringLiteral("Exported to %1").arg(path));
  return true;
}

bool ProgressWindow::ForgetHistory() {
  const QString question = QStringLiteral(
      "Forget every answer kept in the history?\n\nThe charts, the tables and the pages start again from nothing. "
      "This cannot be undone; export the history as CSV first to keep a copy.");
  const bool yes = ports_.confirm ? ports_.confirm(question)
                                  : QMessageBox::question(this, QStringLiteral("Forget History"), question,
                                                          QMessageBox::Yes | QMessageBox::No,
                                                          QMessageBox::No) == QMessageBox::Yes;
  if (!yes) return false;
  std::string why;
  bool forgotten = false;
  if (ports_.forget) {
    // The forget port goes first and needs no opened store here; opening one is the way only when
    // that port isn't set.
    forgotten = ports_.forget(&why);
  } else if (std::unique_ptr<history::HistoryStore> store = ports_.open ? ports_.open(&why) : nullptr) {
    forgotten = store->Forget();
  }
  // Before the warning and whatever the result, so the window behind it has already read the
  // history again.
  Reload();
  if (!forgotten) {
    QMessageBox::warning(this, QStringLiteral("Kid's Mixora Progress"),
                         QStringLiteral("The history could not be forgotten%1.")
                             .arg(why.empty() ? QString() : QStringLiteral(": ") + QString::fromStdString(why)));
  }
  return forgotten;
}

void ProgressWindow::ZoomBy(int steps) {
  // Each step multiplies: two steps in from 1 give 1.15 * 1.15 = 1.3225, held within 0.5 to 4.
  // Zero steps goes back to 1.
  userZoom_ = steps == 0 ? 1 : std::clamp(userZoom_ * std::pow(kZoomStep, steps), 0.5, 4.0);
  ApplyZoom();
}

void ProgressWindow::ApplyZoom() {
  // 1500 pixels across give 1.5, and one step in makes 1.725; a window 600 wide stays at 0.75 and
  // scrolls if it must.
  const qreal fit = std::clamp(static_cast<qreal>(width()) / kDesignWidth, kSmallestZoom, kLargestZoom);
  const qreal zoom = std::clamp(fit * userZoom_, 0.5, 6.0);
  // Refitting the tables measures every column, so small changes wait: without the user's own
  // zoom, 0.01 is ten pixels of width.
  if (std::abs(zoom - appliedZoom_) < 0.01) return;
  appliedZoom_ = zoom;
  zoomedFont_ = QApplication::font();
  zoomedFont_.setPointSizeF(baseFontPoints_ * zoom);
  // The call from PlaceAtStart ends here, leaving zoomedFont_ for the constructor to use.
  if (scroll_ == nullptr) return;  // not made yet
  scroll_->widget()->setFont(zoomedFont_);
  // The tables' rows grow with the font.
  FitTables();
}

void ProgressWindow::PlaceAtStart() {
  const std::optional<WindowState> kept = ReadWindowState(ports_.statePath);
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect free = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // As the game's window: three quarters of the free width, here in the
  // proportions of the free area, unless the player left another size.
  QSize size(free.width() * 3 / 4, free.height() * 17 / 20);
  if (kept && kept->size.isValid()) size = kept->size.boundedTo(free.size());
  resize(size);
  // In a free area of 1600 by 1000 at the origin the default size is 1200 by 850, and the corner
  // goes to 199, 74.
  move(free.center() - QPoint(size.width() / 2, size.height() / 2));
  // After resize, so the window has a normal size to return to.
  if (kept && kept->shown == WindowState::Shown::Maximized) setWindowState(Qt::WindowMaximized);
  if (kept && kept->shown == WindowState::Shown::FullScreen) setWindowState(Qt::WindowFullScreen);
  ApplyZoom();
}

void ProgressWindow::SaveState() {
  if (ports_.statePath.empty()) return;
  WindowState state;
  if (isFullScreen()) state.shown = WindowState::Shown::FullScreen;
  // Comes second, so a window that is both is kept as maximised.
  if (isMaximized()) state.shown = WindowState::Shown::Maximized;
  // While maximised or full screen, size() is that of the filled screen; the size to go back to is
  // kept instead.
  state.size = state.shown == WindowState::Shown::Normal ? size() : normalGeometry().size();
  WriteWindowState(ports_.statePath, state);
}

void ProgressWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ApplyZoom();
  // Wider, the columns may fit without their scroll bar.
  FitHeight(weekTable_, kWeekRowsShown, false);
}

void ProgressWindow::changeEvent(QEvent* event) { QMainWindow::changeEvent(event); }

void ProgressWindow::closeEvent(QCloseEvent* event) {
  SaveState();
  QMainWindow::closeEvent(event);
}

}  // namespace mixora::qt
