/*
 * Reads the C library's clock, giving 1 January 1970 when the local date cannot be worked out.
 */
#include "platform/qt/desktop/LocalSystemTime.h"

#include <ctime>

namespace mixora::qt {

int64_t LocalSystemTime::SecondsSinceEpoch() { return static_cast<int64_t>(std::time(nullptr)); }

SystemDate LocalSystemTime::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {1, 1, 1970};
  // March 2024 arrives as month 2, year 124.
  return {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

}  // namespace mixora::qt
