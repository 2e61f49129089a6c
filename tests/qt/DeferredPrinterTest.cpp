// The game's printer, from the print module: Qt's print support is not
// loaded until the player first prints, and then the print dialog comes up
// over the game's window; a print through it makes the PDF file; without
// the module, or with another one, a print is a cancelled one.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "GameFixture.h"
#include "TestDir.h"
#include "platform/qt/game/DesktopProgram.h"
#include "platform/qt/desktop/SettingsLocation.h"
#include "print/Printing.h"
#include "resources/Menu.h"

namespace mixora::qt::testing {
namespace {

bool Mapped(const char* file) {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find(file) != std::string::npos;
}

// Nothing in this test program prints before this test.
TEST(DeferredPrinterTest, PrintSupportIsLoadedWhenThePlayerFirstPrints) {
  TestEnvironment env;
  env.WriteSettings("[Mixora]\nSound=0\nVerbal=0\n");
  DesktopProgram game(SettingsFilePath(), MIXORA_SOUND_MODULE_PATH, MIXORA_PRINT_MODULE_PATH);
  int code = -1;
  ASSERT_TRUE(game.program.Start(SW_SHOWNORMAL, &code));
  game.printer.SetOwner(game.window.mainFrame());
  // The first puzzle is up, and the window on the screen (a guard against a
  // hang, not a speed check).
  ASSERT_TRUE(QTest::qWaitFor([&] { return game.program.ControlByName("hwndStatus") != 0; }, 10000));
  const QWidget* frame = game.window.mainFrame();
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame->windowHandle() != nullptr && frame->windowHandle()->isExposed(); }, 10000));
  QCoreApplication::processEvents();
  EXPECT_TRUE(Mapped("/libQt6Widgets"));
  EXPECT_FALSE(Mapped("/libQt6PrintSupport"));
  EXPECT_FALSE(Mapped("/mixora_print_qt.so"));

  // File > Print...: the print dialog, modal to the game's window, offering
  // a file named after the clock's day; cancelled.
  game.printer.SetToday([] { return SystemDate{12, 31, 2026}; });
  int dialogs = 0;
  bool overTheGame = false;
  bool loadedWhileShown = false;
  QString offered;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->inherits("QPrintDialog")) return;
    ++dialogs;
    overTheGame = dialog->parentWidget() != nullptr && dialog->parentWidget()->window() == game.window.mainFrame();
    loadedWhileShown = Mapped("/libQt6PrintSupport") && Mapped("/mixora_print_qt.so");
    if (const auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) offered = field->text();
    dialog->reject();
  });
  watch.start(20);
  for (int round = 1; round <= 2; ++round) {  // the second print finds the module loaded
    SCOPED_TRACE(round);
    QAction* print = game.window.menuAction(IDM_PRINT);
    ASSERT_NE(print, nullptr);
    print->trigger();
    // A guard against a hang, not a speed check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs == round && QApplication::activeModalWidget() == nullptr; },
                                30000));
    EXPECT_TRUE(overTheGame);
    EXPECT_TRUE(loadedWhileShown);
    EXPECT_TRUE(offered.endsWith("/Mixora Responses 2026-12-31.pdf")) << offered.toStdString();
    EXPECT_TRUE(game.printer.loaded());
  }
}

// The text pdftotext reads from `pdf`, pages ended by form feeds; empty
// when it cannot.
std::string TextOf(const QString& pdf) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return process.readAllStandardOutput().toStdString();
}

// Twice through the same printer: the module's printer stays for the run.
TEST(DeferredPrinterTest, APrintWithoutTheDialogMakesThePdfFile) {
  mixora::testing::TempCurrentDir dir;
  const std::string pdf = dir.path() + "/printed.pdf";
  DeferredPrinter printer(MIXORA_PRINT_MODULE_PATH, pdf);
  for (const char* word : {"Tallies", "Fractions"}) {
    SCOPED_TRACE(word);
    std::remove(pdf.c_str());
    PrinterDevice* device = printer.PrintDlg(kResultsDialogFlags);
    ASSERT_NE(device, nullptr);
    const PrinterTextMetrics metrics = device->GetTextMetrics();
    EXPECT_GT(metrics.tmHeight, 0);
    EXPECT_GT(metrics.tmAveCharWidth, 0);
    device->StartDoc(kResultsDocumentName);
    device->TextOut(0, 0, word, static_cast<int>(std::strlen(word)));
    device->NewFrame();
    device->TextOut(0, metrics.tmHeight, "page two", 8);
    device->NewFrame();
    device->EndDoc();
    printer.DeleteDC(device);

    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) continue;
    const std::string text = TextOf(QString::fromStdString(pdf));
    EXPECT_NE(text.find(word), std::string::npos) << text;
    EXPECT_NE(text.find("page two"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2) << text;
  }
}

// Neither the dialog nor a device: the print is cancelled, which the
// printing commands take silently; why is said once, in one line.
TEST(DeferredPrinterTest, WithoutThisProgramsModuleAPrintIsCancelled) {
  const struct {
    const char* what;
    const char* module;
    const char* said;
  } cases[] = {
      {"no such file", "/nonexistent/mixora_print_qt.so", "/nonexistent/mixora_print_qt.so"},
      {"another module", MIXORA_SOUND_MODULE_PATH, "not this program's print module"},
      {"another version", MIXORA_OTHER_PRINT_MODULE_PATH, "not this program's print module"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::testing::internal::CaptureStderr();
    {
      DeferredPrinter printer(c.module);
      printer.SetOwner(nullptr);
      for (uint32_t flags : {kResultsDialogFlags, kExercisesDialogFlags}) {
        EXPECT_EQ(printer.PrintDlg(flags), nullptr);
        printer.DeleteDC(nullptr);
      }
      EXPECT_FALSE(printer.loaded());
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot print"), std::string::npos) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  }
}

}  // namespace
}  // namespace mixora::qt::testing
