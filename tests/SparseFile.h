// Huge files for tests without the disk space: a sparse file of the given
// size, zero bytes except for the pieces written at their offsets.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mixora::testing {

inline constexpr int64_t kTwoGigabytes = int64_t{2} << 30;

// True when the file was made whole.
inline bool MakeSparseFile(const std::string& path, int64_t size,
                           const std::vector<std::pair<int64_t, std::string>>& pieces = {}) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0;
  for (const auto& [offset, bytes] : pieces) {
    ok = ok && pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
                   static_cast<ssize_t>(bytes.size());
  }
  return close(fd) == 0 && ok;
}

}  // namespace mixora::testing
