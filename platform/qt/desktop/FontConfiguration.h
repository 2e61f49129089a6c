// The desktop's font configuration read ahead, while the toolkit starts.
//
// The first font the toolkit measures waits for the font configuration and
// its caches to be read: a good part of the start. Nothing about it depends
// on the toolkit, so it is read on a thread of its own while the application
// object connects to the display and loads its plugins; the toolkit then
// finds it read. Only where the toolkit connects to a display server, and
// not without the font configuration library at build time.
#pragma once

#include <thread>

namespace mixora::qt {

class FontConfigurationAhead {
 public:
  // Starts reading; made before the application object.
  FontConfigurationAhead();
  ~FontConfigurationAhead();
  FontConfigurationAhead(const FontConfigurationAhead&) = delete;
  FontConfigurationAhead& operator=(const FontConfigurationAhead&) = delete;

  // Waits until it has been read; called once the application object is
  // made, before the first font is used (so that the toolkit does not read
  // it a second time meanwhile).
  void Wait();

 private:
  std::thread thread_;
};

}  // namespace mixora::qt
