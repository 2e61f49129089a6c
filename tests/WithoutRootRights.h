// For tests of files this user may not read or write: run as root, the test
// gives up root's rights for a scope (the effective user becomes "nobody",
// 65534), so that permission bits hold for it as they do for everyone else.
#pragma once

#include <unistd.h>

namespace mixora::testing {

class WithoutRootRights {
 public:
  WithoutRootRights() {
    if (geteuid() == 0) dropped_ = seteuid(65534) == 0;
  }
  ~WithoutRootRights() {
    if (dropped_) {
      const int back = seteuid(0);  // nothing more to do should it fail
      (void)back;
    }
  }
  WithoutRootRights(const WithoutRootRights&) = delete;
  WithoutRootRights& operator=(const WithoutRootRights&) = delete;
  // True when permission bits now hold: not root, or no longer root.
  bool ok() const { return dropped_ || geteuid() != 0; }

 private:
  bool dropped_ = false;
};

}  // namespace mixora::testing
