// The window's pixel buffer made ready for its first paint ahead of time.
//
// The first paint of a large window spends much of its time on the memory of
// the buffer it paints into: the system hands it out a page at a time, as
// each page is first written. Where the buffer can be had before the window
// is shown (the X11 window system, once the native window exists), its pages
// are asked for at once on a thread of their own, while the program goes on
// building the window's contents; the first paint then finds them there.
// Nothing is written into the buffer, and nothing ever waits for the thread:
// pages it has not reached yet are handed out as before.
#pragma once

#include <thread>

class QWidget;

namespace mixora::qt {

class PixelBufferPrefault {
 public:
  PixelBufferPrefault() = default;
  ~PixelBufferPrefault();
  PixelBufferPrefault(const PixelBufferPrefault&) = delete;
  PixelBufferPrefault& operator=(const PixelBufferPrefault&) = delete;

  // For a top-level `window` that is not shown yet, at the size it will be
  // shown at; once (later calls do nothing). Returns at once.
  void Start(QWidget* window);

 private:
  bool started_ = false;
  std::thread thread_;
};

}  // namespace mixora::qt
