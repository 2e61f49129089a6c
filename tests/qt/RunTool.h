// Runs another program (xdotool, the X probe) while the test's own window
// keeps handling its events, and gives its exit and its output.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace mixora::qt::testing {

struct Outcome {
  bool ok;
  int code;
  QString out;
};

inline Outcome RunTool(const QString& program, const QStringList& arguments, int timeoutMs = 25000) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForStarted(10000)) return {false, -1, {}};
  const bool done = QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, timeoutMs);
  if (!done) p.kill();
  return {done && p.exitStatus() == QProcess::NormalExit, p.exitCode(), QString::fromLocal8Bit(p.readAll()).trimmed()};
}

}  // namespace mixora::qt::testing
