// An in-memory printer for tests and the scenario runner. Its dialog is
// confirmed or cancelled as set beforehand; its one device has the text
// metrics given and records every call. Each visible event is also written
// as one line (without the runner's time prefix):
//
//   printdialog 0x140 ok        printdialog 0x10014c cancel   (flags in lower-case hex)
//   startdoc "Mixora1"
//   textout X Y "TEXT"          (the text quoted as the runner quotes texts)
//   rect L T R B
//   newframe
//   enddoc
//
// Text metrics and DeleteDC are recorded but print no line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "print/PrinterPort.h"

namespace mixora::testing {

class MemoryPrinter final : public Printer {
 public:
  enum class Kind { Dialog, StartDoc, TextMetrics, TextOut, Rectangle, NewFrame, EndDoc, DeleteDC };

  struct Call {
    explicit Call(Kind k) : kind(k) {}
    Kind kind;
    uint32_t flags = 0;       // Dialog: the flags asked for
    bool confirmed = false;   // Dialog: whether it gave a device
    int16_t x = 0, y = 0;     // TextOut; Rectangle: left, top
    int16_t right = 0, bottom = 0;
    std::string text;         // TextOut: the bytes drawn; StartDoc: the document name
  };

  MemoryPrinter();
  ~MemoryPrinter() override;
  MemoryPrinter(const MemoryPrinter&) = delete;
  MemoryPrinter& operator=(const MemoryPrinter&) = delete;

  // From now on the dialog is confirmed, with a device whose default font
  // has tmAveCharWidth `width` and tmHeight `height` ("printer ok W H").
  void Accept(int16_t width, int16_t height);
  // From now on the dialog is cancelled ("printer cancel").
  void Cancel();

  // Sees every event line as it happens.
  std::function<void(const std::string& line)> emit;

  const std::vector<Call>& calls() const { return calls_; }
  // The event lines written so far.
  const std::vector<std::string>& lines() const { return lines_; }
  // Calls on the device outside the time between a confirmed dialog and its
  // DeleteDC, a DeleteDC of anything else, and a dialog while a device is
  // still undeleted.
  int misuses() const { return misuses_; }
  bool deviceLive() const { return live_; }
  void ClearRecord();

  PrinterDevice* PrintDlg(uint32_t flags) override;
  void DeleteDC(PrinterDevice* device) override;

 private:
  class Device;
  friend class Device;

  void Record(Call call, const std::string& line);
  void CheckLive();

  Device* device_;
  bool accept_ = true;
  PrinterTextMetrics metrics_{50, 25};
  bool live_ = false;
  std::vector<Call> calls_;
  std::vector<std::string> lines_;
  int misuses_ = 0;
};

}  // namespace mixora::testing
