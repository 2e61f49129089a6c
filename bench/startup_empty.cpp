// The floor of the start-up benchmark: a bare Qt Widgets window of the
// game's size (WIDTHxHEIGHT, the first argument), in a program linked to Qt
// Widgets alone, reporting as StartupWatch.h says the moment it is on
// screen.
#include <QLabel>
#include <QMainWindow>

#include <algorithm>
#include <cstdio>

#include "bench/StartupWatch.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QMainWindow window;
  window.setCentralWidget(new QLabel(QStringLiteral("An empty window")));
  int width = 658, height = 340;
  if (argc > 1) std::sscanf(argv[1], "%dx%d", &width, &height);
  window.resize(std::clamp(width, 1, 16384), std::clamp(height, 1, 16384));
  window.show();
  startup::ShownWatch watch(&window, [] { return true; });
  return QApplication::exec();
}
