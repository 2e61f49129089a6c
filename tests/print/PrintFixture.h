// A fresh game and an in-memory printer (H = 50, W = 25), on 21 December
// 1998, in a temporary current directory. The printer's event lines and the
// message boxes land in one ordered log.
#pragma once

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "print/Printing.h"
#include "print/testing/MemoryPrinter.h"

namespace mixora::testing {

class PrintTest : public EngineTest {
 protected:
  struct Boxes : MessageBoxSink {
    std::vector<std::string>* log = nullptr;
    void ShowMessageBox(const char* text, const char* caption) override {
      log->push_back(std::string("messagebox \"") + caption + "\" \"" + text + "\"");
    }
  };

  MemoryPrinter printer;
  Boxes boxes;
  std::vector<std::string> log;
  SystemDate date{12, 21, 1998};

  PrintTest() {
    printer.emit = [this](const std::string& line) { log.push_back(line); };
    boxes.log = &log;
    s.wordSheetColumn = 25;  // as the main window sets it
  }

  void TearDown() override {
    EXPECT_EQ(printer.misuses(), 0);
    EXPECT_FALSE(printer.deviceLive()) << "the printer device was not deleted";
  }

  void Results() { PrintResults(game, printer, date, boxes); }
  void Exercises() { PrintExercises(game, printer, date); }

  std::vector<MemoryPrinter::Call> Calls(MemoryPrinter::Kind kind) const {
    std::vector<MemoryPrinter::Call> out;
    for (const MemoryPrinter::Call& c : printer.calls()) {
      if (c.kind == kind) out.push_back(c);
    }
    return out;
  }
  std::vector<MemoryPrinter::Call> TextOuts() const { return Calls(MemoryPrinter::Kind::TextOut); }
  int Count(MemoryPrinter::Kind kind) const { return static_cast<int>(Calls(kind).size()); }

  // The event line of a text of plain printable characters.
  static std::string TextOut(int x, int y, const std::string& text) {
    return "textout " + std::to_string(x) + " " + std::to_string(y) + " \"" + text + "\"";
  }
};

}  // namespace mixora::testing
