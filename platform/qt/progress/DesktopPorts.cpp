/*
 * Builds the callbacks through which the progress window reaches the history file, the printer and
 * the clock; the history path is looked up once and copied into them.
 */
#include "platform/qt/progress/DesktopPorts.h"

#include <ctime>

#include "platform/history/SqliteHistory.h"

namespace mixora::qt {

// The printer is kept by address, so it must outlive the ports.
ProgressWindow::Ports DesktopPorts(Printer& printer) {
  const std::string path = history::HistoryFilePath();
  ProgressWindow::Ports ports;
  ports.open = [path](std::string* why) -> std::unique_ptr<history::HistoryStore> {
    if (path.empty()) {
      *why = "there is no home folder to keep it in";
      return nullptr;
    }
    return history::SqliteHistory::OpenForReading(path, why);
  };
  ports.forget = [path](std::string* why) { return !path.empty() && history::ForgetHistory(path, why); };
  ports.printer = &printer;
  ports.now = [] { return static_cast<int64_t>(std::time(nullptr)); };
  // The offset holds for the given moment, daylight saving included.
  ports.utcOffset = [](int64_t when) {
    const auto t = static_cast<std::time_t>(when);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int32_t>(local.tm_gmtoff);
  };
  ports.statePath = ProgressWindowStatePath();
  return ports;
}

}  // namespace mixora::qt
