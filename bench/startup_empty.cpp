// The floor of the start-up benchmark: a bare Qt Widgets window of the
// game's size, in a program linked to Qt Widgets alone, reporting as
// StartupWatch.h says the moment it is on screen.
#include <QLabel>
#include <QMainWindow>

#include "bench/StartupWatch.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QMainWindow window;
  window.setCentralWidget(new QLabel(QStringLiteral("An empty window")));
  window.resize(658, 340);
  window.show();
  startup::ShownWatch watch(&window, [] { return true; });
  return QApplication::exec();
}
