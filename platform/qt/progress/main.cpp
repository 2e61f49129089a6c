// MixoraProgress: the parent's window on the child's history of answers.
#include <QApplication>

#include <cstdio>
#include <string>

#include "platform/qt/desktop/Display.h"
#include "platform/qt/game/DeferredPrinter.h"
#include "platform/qt/progress/DesktopPorts.h"

int main(int argc, char** argv) {
  using namespace mixora;
  std::string reason;
  if (!qt::DisplayNamed(&reason)) {
    std::fprintf(stderr, "MixoraProgress: cannot open a window: %s\n", reason.c_str());
    return 1;
  }
  qt::DeferredPrinter printer;
  qt::ProgressWindow::Ports ports = qt::DesktopPorts(printer);
  // The history is read while the toolkit starts.
  qt::ProgressWindow::StartFirstLook(ports);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("MixoraProgress"));
  QGuiApplication::setDesktopFileName(QStringLiteral("mixora1-progress"));

  qt::ProgressWindow window(std::move(ports));
  printer.SetOwner(&window);
  window.show();
  return QApplication::exec();
}
