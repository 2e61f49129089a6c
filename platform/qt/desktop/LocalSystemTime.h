// The system's clock: seconds since the epoch and today's local date.
#pragma once

#include "shell/Platform.h"

namespace mixora::qt {

class LocalSystemTime : public SystemTime {
 public:
  int64_t SecondsSinceEpoch() override;
  SystemDate Today() override;
};

}  // namespace mixora::qt
