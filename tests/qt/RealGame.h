// The game's own executable (MIXORA1_PATH) started in the test's current
// folder, on the X server, silent (or with its sound written to `soundFile`
// by SDL's disk driver); ended (killed if need be) when the test ends. Closing goes through the X probe (MIXORA_XPROBE_PATH), as a close
// button does.
#pragma once

#include <QProcess>
#include <QString>

#include "RunTool.h"

namespace mixora::qt::testing {

class RealGame {
 public:
  explicit RealGame(const QString& soundFile = {}) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("SDL_AUDIODRIVER", soundFile.isEmpty() ? "dummy" : "disk");
    if (!soundFile.isEmpty()) e.insert("SDL_DISKAUDIOFILE", soundFile);
    e.insert("QT_QPA_PLATFORM", "xcb");
    process_.setProcessEnvironment(e);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  }
  ~RealGame() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  RealGame(const RealGame&) = delete;
  RealGame& operator=(const RealGame&) = delete;
  bool Start() {
    process_.start(QStringLiteral(MIXORA1_PATH), {});
    return process_.waitForStarted(10000);
  }
  // Asks the window to close, as its close button does, and waits for the end.
  bool Close(const QString& window) {
    if (!RunTool(QStringLiteral(MIXORA_XPROBE_PATH), {"close", window}).ok) return false;
    return process_.state() == QProcess::NotRunning || process_.waitForFinished(10000);
  }
  QProcess& process() { return process_; }

 private:
  QProcess process_;
};

}  // namespace mixora::qt::testing
