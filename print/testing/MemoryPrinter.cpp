/*
 * Records printer calls in memory so that a print job can be checked as data. PrintDlg hands out
 * the one nested Device, whose methods write back into its MemoryPrinter through a reference. The
 * flag live_ marks the span in which the device may be used: a confirmed dialog sets it and
 * DeleteDC clears it. A device call outside that span raises misuses_ but is still recorded.
 */
#include "print/testing/MemoryPrinter.h"

#include <cstdio>

#include "engine/testing/QuotedText.h"

namespace mixora::testing {

class MemoryPrinter::Device final : public PrinterDevice {
 public:
  explicit Device(MemoryPrinter& printer) : printer_(printer) {}

  PrinterTextMetrics GetTextMetrics() override {
    printer_.CheckLive();
    printer_.Record(Call(Kind::TextMetrics), "");
    return printer_.metrics_;
  }
  void StartDoc(const char* documentName) override {
    printer_.CheckLive();
    Call call{Kind::StartDoc};
    call.text = documentName != nullptr ? documentName : "";
    printer_.Record(call, "startdoc " + QuoteText(call.text));
  }
  void NewFrame() override {
    printer_.CheckLive();
    printer_.Record(Call(Kind::NewFrame), "newframe");
  }
  void EndDoc() override {
    printer_.CheckLive();
    printer_.Record(Call(Kind::EndDoc), "enddoc");
  }
  void TextOut(int16_t x, int16_t y, const char* text, int length) override {
    printer_.CheckLive();
    Call call{Kind::TextOut};
    call.x = x;
    call.y = y;
    // The length decides how much is copied, so the text needs no closing zero. A negative length
    // must not reach the cast, where it would become a huge size.
    if (text != nullptr && length > 0) call.text.assign(text, static_cast<size_t>(length));
    printer_.Record(call, "textout " + std::to_string(x) + " " + std::to_string(y) + " " +
                              QuoteText(call.text));
  }
  void Rectangle(int16_t left, int16_t top, int16_t right, int16_t bottom) override {
    printer_.CheckLive();
    Call call{Kind::Rectangle};
    call.x = left;
    call.y = top;
    call.right = right;
    call.bottom = bottom;
    printer_.Record(call, "rect " + std::to_string(left) + " " + std::to_string(top) + " " +
                              std::to_string(right) + " " + std::to_string(bottom));
  }

 private:
  MemoryPrinter& printer_;
};

MemoryPrinter::MemoryPrinter() : device_(new Device(*this)) {}

// The device lives as long as the printer, so a call made after DeleteDC is counted instead of
// touching freed memory.
MemoryPrinter::~MemoryPrinter() { delete device_; }

void MemoryPrinter::Accept(int16_t width, int16_t height) {
  accept_ = true;
  metrics_.tmAveCharWidth = width;
  metrics_.tmHeight = height;
}

void MemoryPrinter::Cancel() { accept_ = false; }

void MemoryPrinter::ClearRecord() {
  calls_.clear();
  lines_.clear();
}

void MemoryPrinter::Record(Call call, const std::string& line) {
  calls_.push_back(std::move(call));
  // An empty line marks a call without a visible event: it stays in calls_ but reaches neither
  // lines_ nor emit.
  if (line.empty()) return;
  lines_.push_back(line);
  if (emit) emit(line);
}

void MemoryPrinter::CheckLive() {
  if (!live_) ++misuses_;
}

PrinterDevice* MemoryPrinter::PrintDlg(uint32_t flags) {
  if (live_) ++misuses_;  // the previous device was never deleted
  // Large enough for 32-bit flags: "0x", eight digits and the closing zero take 11 bytes.
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(flags));
  Call call{Kind::Dialog};
  call.flags = flags;
  call.confirmed = accept_;
  Record(call, std::string("printdialog ") + hex + (accept_ ? " ok" : " cancel"));
  if (!accept_) return nullptr;
  live_ = true;
  return device_;
}

void MemoryPrinter::DeleteDC(PrinterDevice* device) {
  // A second DeleteDC counts as a misuse because the first cleared live_. A foreign pointer leaves
  // live_ set, as the real device is still undeleted.
  if (device != device_ || !live_) ++misuses_;
  if (device == device_) live_ = false;
  Record(Call(Kind::DeleteDC), "");
}

}  // namespace mixora::testing
