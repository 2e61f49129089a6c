// The printer as the printing commands use it: the print dialog, which on
// confirmation gives a printer device, and the device's text metrics, escapes
// and drawing calls, all in device units.
#pragma once

#include <cstdint>

namespace mixora {

// Print dialog flags.
inline constexpr uint32_t PD_NOSELECTION = 0x00000004;
inline constexpr uint32_t PD_NOPAGENUMS = 0x00000008;
inline constexpr uint32_t PD_PRINTSETUP = 0x00000040;
inline constexpr uint32_t PD_RETURNDC = 0x00000100;
inline constexpr uint32_t PD_HIDEPRINTTOFILE = 0x00100000;

struct PrinterTextMetrics {
  int16_t tmHeight;
  int16_t tmAveCharWidth;
};

// A printer device context, valid from the dialog's confirmation to DeleteDC.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  // Of the device's default font (no font is selected).
  virtual PrinterTextMetrics GetTextMetrics() = 0;
  // The escapes; their results are not used.
  virtual void StartDoc(const char* documentName) = 0;  // STARTDOC
  virtual void NewFrame() = 0;                          // NEWFRAME: ends a page
  virtual void EndDoc() = 0;                            // ENDDOC
  // `text` holds `length` bytes (code page 1252), not necessarily NUL-ended.
  virtual void TextOut(int16_t x, int16_t y, const char* text, int length) = 0;
  // With the default pen and brush.
  virtual void Rectangle(int16_t left, int16_t top, int16_t right, int16_t bottom) = 0;
};

class Printer {
 public:
  virtual ~Printer() = default;
  // Shows the print dialog with `flags` (always with PD_RETURNDC). Returns the
  // chosen printer's device when the user confirmed and a device could be
  // made, else null (cancelled, or the dialog failed).
  virtual PrinterDevice* PrintDlg(uint32_t flags) = 0;
  // Deletes the device and frees the dialog's memory (its device mode and
  // device names).
  virtual void DeleteDC(PrinterDevice* device) = 0;
};

// The system date: month 1-12, day 1-31, four-digit year.
struct SystemDate {
  int month;
  int day;
  int year;
};

}  // namespace mixora
