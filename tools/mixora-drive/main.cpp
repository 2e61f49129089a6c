// mixora-drive: runs the program on in-memory stand-ins of its platform,
// driven by a script, and prints what a person would see and hear.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "mixora-drive/Script.h"
#include "engine/RegularFile.h"
#include "engine/testing/QuotedText.h"
#include "help/testing/ModelProgman.h"
#include "history/Recorder.h"
#include "platform/history/SqliteHistory.h"
#include "print/testing/MemoryPrinter.h"
#include "platform/memory/MemoryWindowSystem.h"
#include "resources/Menu.h"
#include "shell/Program.h"
#include "voice/testing/MemoryVoice.h"

namespace mixora::drive {

using testing::QuoteText;
namespace {

std::string Hex2(char c) {
  char buffer[3];
  // Without the cast a byte such as 0xAF could be negative and widen to ffffffaf, of which the
  // buffer would keep only "ff".
  std::snprintf(buffer, sizeof buffer, "%02x", static_cast<unsigned char>(c));
  return buffer;
}

// The speaker's tones and pauses as lines.
class RunnerSpeaker : public Speaker {
 public:
  explicit RunnerSpeaker(std::function<void(const std::string&)> emit) : emit_(std::move(emit)) {}
  void Sound(int16_t frequency, uint16_t, int32_t durationMs) override {
    emit_("tone " + std::to_string(frequency) + " " + std::to_string(durationMs));
  }
  // Prints nothing, so the output doesn't show when a tone is cut off.
  void Silence() override {}
  void Pause(int32_t ms) override { emit_("pause " + std::to_string(ms)); }

 private:
  std::function<void(const std::string&)> emit_;
};

// The calendar stands still until `now` sets it; waiting doesn't move it.
class ScriptTime : public SystemTime {
 public:
  int64_t seconds = 914232600;
  int64_t SecondsSinceEpoch() override { return seconds; }
  SystemDate Today() override {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    // tm_mon counts from 0 and tm_year from 1900, so second 0 gives {1, 1, 1970}. The date is
    // taken in UTC, so it doesn't depend on the time zone of the machine.
    return {utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900};
  }
};

// The history's clock on the script's: its seconds and its milliseconds.
class ScriptHistoryClock : public history::HistoryClock {
 public:
  ScriptHistoryClock(ScriptTime& time, MemoryWindowSystem& window) : time_(time), window_(window) {}
  int64_t Now() override { return time_.seconds; }
  // Zero agrees with ScriptTime, whose dates are in UTC as well.
  int32_t UtcOffset(int64_t) override { return 0; }
  int64_t SteadyMillis() override { return window_.now(); }

 private:
  ScriptTime& time_;
  MemoryWindowSystem& window_;
};

// One run of the program. started_ is set by the first `start`, ended_ when the program exits or
// quits, and Execute decides by these two which commands still count. The callbacks capture
// `this`, so a Runner has to stay at the address where it was built.
class Runner {
 public:
  // Answers are kept in the history file `historyPath` only when it is given.
  explicit Runner(const std::string& historyPath)
      : speaker_([this](const std::string& line) { Emit(line); }),
        platform_{window_, sounds_, sounds_, speaker_, window_, printer_, dde_, time_, kSettingsFileName},
        program_(platform_) {
    window_.emit = [this](const std::string& line) { Emit(line); };
    printer_.emit = [this](const std::string& line) { Emit(line); };
    dde_.emit = [this](const std::string& line) { Emit(line); };
    sounds_.AddStandardSet();
    sounds_.onLookup = [this](const std::string& name, bool found) {
      Emit((found ? "speak " : "silent ") + name);
    };
    if (!historyPath.empty()) {
      // Each answer is written before the next command runs, so that the
      // file can be read as soon as the run has ended.
      history_ = history::SqliteHistory::OpenForRecording(historyPath);
      recorder_ = std::make_unique<history::Recorder>(historyClock_, [this](history::AnswerRecord r) {
        // If the history file could not be opened, history_ is null: the run goes on and its
        // answers are dropped.
        if (history_) history_->Append({std::move(r)});
      });
      program_.game().observer = recorder_.get();
    }
  }

  void Run(const std::vector<Command>& commands) {
    for (const Command& c : commands) Execute(c);
  }

 private:
  void Emit(const std::string& line) { std::printf("@%lld %s\n", static_cast<long long>(window_.now()), line.c_str()); }

  // The handle of a control by its script name. Before the window exists it
  // is known from the control's place in the order of creation: the stand-in
  // numbers the main window 1 and the controls from 2 on.
  Hwnd HandleOf(Control control) const {
    const std::string name(ControlName(control));
    if (const Hwnd made = program_.ControlByName(name.c_str())) return made;
    // This is what lets `limit` come before `start`: a control with index 3 is taken to be handle
    // 5.
    return static_cast<Hwnd>(2 + Program::ControlIndex(name.c_str()));
  }

  // Works in two stages. The file commands and `now` act at any time, even after the program has
  // ended, so that a script can still print the files it left behind. The others stop at ended_.
  // In the second switch, `break` leads to the Pump at the end, while `return` skips it because no
  // message is waiting to be handled.
  void Execute(const Command& c) {
    switch (c.verb) {
      case Verb::kWrite: WriteFile(c.name, c.text); return;
      case Verb::kRemove: std::remove(c.name.c_str()); return;
      case Verb::kCat: Cat(c.name); return;
      case Verb::kNow: time_.seconds = c.number; return;
      default: break;
    }
    if (ended_) return;
    switch (c.verb) {
      case Verb::kScreen:
        window_.screen = {0, 0, static_cast<int16_t>(c.first), static_cast<int16_t>(c.second)};
        return;
      case Verb::kFont:
        // The script gives width first, but the height is stored first: `font 8 16` becomes {16,
        // 8}.
        window_.font = {static_cast<int16_t>(c.second), static_cast<int16_t>(c.first)};
        return;
      case Verb::kPrinterOk:
        printer_.Accept(static_cast<int16_t>(c.first), static_cast<int16_t>(c.second));
        return;
      case Verb::kPrinterCancel:
        printer_.Cancel();
        return;
      case Verb::kProgmanPresent:
        dde_.present = true;
        return;
      case Verb::kProgmanAbsent:
        dde_.present = false;
        return;
      case Verb::kRunning:
        // Counts only before `start`; later it is ignored.
        if (!started_) window_.otherCopyRunning = true;
        return;
      case Verb::kLimit:
        window_.SetLimit(HandleOf(c.control), static_cast<size_t>(c.number));
        return;
      case Verb::kDump:
        Dump();
        return;
      case Verb::kStart:
        if (started_) return;
        started_ = true;
        {
          int code = 0;
          // A failed Start prints `exit` and its code, whereas a program that was running ends
          // with `quit`.
          if (!program_.Start(SW_SHOWNORMAL, &code)) {
            Emit("exit " + std::to_string(code));
            ended_ = true;
            return;
          }
        }
        break;
      case Verb::kCommand:
        if (!started_) return;
        // Delivered whatever the state of the menu, unlike a key, so a script can send the command
        // of a grayed item.
        window_.Deliver(WM_COMMAND, static_cast<WPARAM>(c.number), 0);
        break;
      case Verb::kKey: {
        if (!started_) return;
        const Accelerator* a = FindAcceleratorByName(std::string(KeyName(c.key)).c_str());
        bool checked = false, enabled = true;
        // A key is dropped only if its command has a menu item and that item is disabled; a
        // command with no menu item goes through.
        if (a != nullptr && !(window_.MenuItem(a->command, &checked, &enabled) && !enabled)) {
          // As in 16-bit Windows, a 1 in the high word of lParam marks the command as coming from
          // an accelerator, and the low word, 0, names no control.
          window_.Deliver(WM_COMMAND, a->command, 1L << 16);
        }
        break;
      }
      case Verb::kClick:
        if (!started_) return;
        // Here lParam carries the control's handle and the command number is 0.
        window_.Deliver(WM_COMMAND, 0, HandleOf(c.control));
        break;
      case Verb::kType:
        if (!started_) return;
        // The text goes straight into the answer box, with no key messages.
        if (auto* w = window_.Find(HandleOf(Control::hwndAnswer))) w->text.Type(c.text);
        break;
      case Verb::kWait: {
        if (!started_) return;
        int code = 0;
        // Wait reports a quit itself, as Pump does, so this case returns without reaching the Pump
        // below.
        if (!window_.Wait(c.number, &code)) Quit(code);
        return;
      }
      case Verb::kClose:
        if (!started_) return;
        window_.Deliver(WM_CLOSE, 0, 0);
        break;
      default:
        return;
    }
    // Handles what the command set off before the next one runs; a false result means that the
    // program has quit.
    int code = 0;
    if (!window_.Pump(&code)) Quit(code);
  }

  void Quit(int code) {
    Emit("quit " + std::to_string(code));
    ended_ = true;
  }

  // Only regular files are written and read, so that a FIFO or a device
  // of that name never holds the run: a name that is something else is left
  // alone by `write` and printed as missing by `cat`.
  void WriteFile(const std::string& name, const std::string& bytes) {
    const int fd = OpenRegularFileForWriting(name.c_str(), false, nullptr);
    if (fd < 0) return;
    // Empties the file first, so that a shorter text leaves no old tail. If that fails, nothing is
    // written.
    if (ftruncate(fd, 0) == 0) {
      for (size_t done = 0; done < bytes.size();) {
        // write may take only part of the bytes, so the loop goes on from `done`. An interrupted
        // call is repeated; another error ends the loop with what was written so far.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
    }
    close(fd);
  }

  void Cat(const std::string& name) {
    std::FILE* in = OpenRegularFileForReading(name.c_str(), "rb");
    if (in == nullptr) {
      std::printf("file %s missing\n", name.c_str());
      return;
    }
    std::string bytes;
    char chunk[4096];
    // Appends by count, so NUL bytes in the file are kept.
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, got);
    std::fclose(in);
    std::printf("file %s %s\n", name.c_str(), QuoteText(bytes).c_str());
  }

  std::string TextOf(Hwnd hwnd) {
    // A window that doesn't exist reads as empty text here and as hidden in Shown.
    auto* w = window_.Find(hwnd);
    return QuoteText(w ? w->text.text() : std::string());
  }
  const char* Shown(Hwnd hwnd) {
    auto* w = window_.Find(hwnd);
    return w && w->visible ? "shown" : "hidden";
  }

  void Dump() {
    std::printf("dump @%lld\n", static_cast<long long>(window_.now()));
    const Handles& h = program_.handles();
    // The lines below need the main window and its controls: the logs and boxes are used without a
    // further test.
    if (!started_ || h.hwndMain == 0) {
      std::printf("nowindow\nend\n");
      return;
    }
    const Rect r = window_.GetWindowRect(h.hwndMain);
    std::printf("title %s\n", TextOf(h.hwndMain).c_str());
    std::printf("window %d %d %d %d\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    const char* focus = program_.NameOfControl(window_.focus());
    // `none` stands for a focus that is on no named control.
    std::printf("focus %s\n", focus ? focus : "none");
    std::printf("answer %s\n", TextOf(h.hwndAnswer).c_str());
    std::printf("wordview %s %s\n", Shown(h.hwndWordView), TextOf(h.hwndWordView).c_str());
    std::printf("mathview %s %s\n", Shown(h.hwndMathView), TextOf(h.hwndMathView).c_str());
    std::printf("status %s\n", TextOf(h.hwndStatus).c_str());
    for (auto [name, hwnd] : {std::pair{"rightlog", h.hwndRightLog}, std::pair{"wronglog", h.hwndWrongLog}}) {
      auto* w = window_.Find(hwnd);
      std::printf("%s %d %d %s\n", name, w->text.LineCount(), w->text.TopLine(), TextOf(hwnd).c_str());
    }
    std::printf("stars %s %s %s %s\n", Shown(h.hwndStar1), Shown(h.hwndStar2), Shown(h.hwndStar3), Shown(h.hwndStar4));
    const std::pair<const char*, Hwnd> boxes[] = {
        {"hwndSound", h.hwndSound}, {"hwndVerbal", h.hwndVerbal}, {"hwndMath", h.hwndMath},
        {"hwndOpAdd", h.hwndOpAdd}, {"hwndOpSub", h.hwndOpSub},   {"hwndOpMul", h.hwndOpMul},
        {"hwndOpDiv", h.hwndOpDiv}};
    for (auto [name, hwnd] : boxes) {
      std::printf("box %s %u %s\n", name, static_cast<unsigned>(window_.Find(hwnd)->check), Shown(hwnd));
    }
    for (uint16_t command : {IDM_SOUND, IDM_VERBAL, IDM_ADD, IDM_SUBTRACT, IDM_MULTIPLY, IDM_DIVIDE}) {
      // Reset for each command, so that no state carries over from the item before.
      bool checked = false, enabled = false;
      window_.MenuItem(command, &checked, &enabled);
      std::printf("menu %u %s %s\n", command, checked ? "on" : "off", enabled ? "enabled" : "grayed");
    }
    const GameState& s = program_.game().state;
    std::printf("counts right=%d wrong=%d skip=%d score=%d\n", s.rightCount, s.wrongCount, s.skipCount, s.score);
    std::printf("level currentCount=%d rangeMin=%d rangeMax=%d lastPickPos=%d\n", s.currentCount, s.rangeMin,
                s.rangeMax, s.lastPickPos);
    std::printf("pools beginner=%d easy=%d medium=%d difficult=%d\n", s.beginnerCount, s.easyCount,
                s.mediumCount, s.difficultCount);
    // In hex each operator takes two characters, even a NUL byte: '+' prints as 2b.
    std::printf("ops currentOp=%s avoidOp=%s\n", Hex2(s.currentOp).c_str(), Hex2(s.avoidOp).c_str());
    std::printf("puzzle %s %s %s %s\n", QuoteText(s.answerText).c_str(), QuoteText(s.questionText).c_str(),
                QuoteText(s.speechText).c_str(), QuoteText(s.displayText).c_str());
    std::printf("journalBuffer %s\n", QuoteText(s.journalBuffer).c_str());
    std::printf("end\n");
  }

  MemoryWindowSystem window_;
  testing::MemorySoundBank sounds_;
  RunnerSpeaker speaker_;
  testing::MemoryPrinter printer_;
  testing::ModelProgman dde_;
  ScriptTime time_;
  Platform platform_;
  ScriptHistoryClock historyClock_{time_, window_};
  std::unique_ptr<history::SqliteHistory> history_;
  std::unique_ptr<history::Recorder> recorder_;
  Program program_;
  bool started_ = false;
  bool ended_ = false;
};

}  // namespace
}  // namespace mixora::drive

int main(int argc, char** argv) {
  using namespace mixora::drive;
  // --history FILE: the answers are kept in that history file, too.
  std::string history;
  if (argc >= 3 && std::strcmp(argv[1], "--history") == 0) {
    history = argv[2];
    // Drops the option and its value, so that argv[1] is the script again, if there is one.
    argv += 2;
    argc -= 2;
  }
  if (argc > 2) {
    std::fprintf(stderr, "usage: mixora-drive [--history FILE] [SCRIPT]\n");
    return 2;
  }
  const ScriptReadResult script = argc == 2 ? ReadScriptFile(argv[1]) : ReadScriptStream(stdin);
  // An error on the last line still means that nothing has run.
  if (!script.ok()) {
    std::fprintf(stderr, "mixora-drive: %s\n", script.error->Describe().c_str());
    return 2;
  }
  auto runner = std::make_unique<Runner>(history);
  runner->Run(script.commands);
  // The status is 0 whatever code the program ended with; that code is in the `exit` or `quit`
  // line.
  return 0;
}
