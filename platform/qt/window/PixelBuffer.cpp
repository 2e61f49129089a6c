#include "platform/qt/window/PixelBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <system_error>

#include "platform/qt/desktop/ThreadBeside.h"

namespace mixora::qt {
namespace {

// Asked for in pieces, so that the program's own changes to its memory map
// (which wait for the piece under way) never wait long.
constexpr uintptr_t kPiece = 256 * 1024;

}  // namespace

PixelBufferPrefault::~PixelBufferPrefault() {
  if (thread_.joinable()) thread_.join();
}

void PixelBufferPrefault::Start(QWidget* window) {
#ifdef MADV_POPULATE_WRITE
  if (started_ || window == nullptr || window->isVisible()) return;
  started_ = true;
  // Elsewhere the buffer is made only as the window is first painted (or,
  // offscreen, the native window is made only as it is shown); shown in
  // another state, it is painted at another size.
  if (QGuiApplication::platformName() != QLatin1String("xcb") || window->windowHandle() == nullptr ||
      window->windowState() != Qt::WindowNoState) {
    return;
  }
  QBackingStore* store = window->backingStore();
  if (store == nullptr) return;
  // The size the first paint asks for; the buffer is made now.
  store->resize(window->size());
  const auto* image = dynamic_cast<const QImage*>(store->paintDevice());
  if (image == nullptr || image->isNull()) return;
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<uintptr_t>(image->constBits());
  const uintptr_t begin = first & ~(page - 1);
  const uintptr_t end = first + static_cast<uintptr_t>(image->sizeInBytes());
  try {
    thread_ = ThreadBeside([begin, end] {
      for (uintptr_t at = begin; at < end; at += kPiece) {
        // Fails on a kernel older than 5.14, and once the buffer is gone
        // (a window resized or closed meanwhile): the rest is left as it is.
        if (madvise(reinterpret_cast<void*>(at), std::min(kPiece, end - at), MADV_POPULATE_WRITE) != 0) return;
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: the pages come as the window is painted.
  }
#else
  Q_UNUSED(window);
#endif
}

}  // namespace mixora::qt
