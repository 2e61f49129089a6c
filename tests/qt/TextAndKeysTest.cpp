// The code page at the toolkit's edge and the accelerator table's keys.
#include <gtest/gtest.h>

#include "platform/qt/window/AcceleratorFilter.h"
#include "platform/qt/window/CodePage1252.h"
#include "resources/Menu.h"

namespace mixora::qt {
namespace {

// The round trip holds only if bytes 1 to 255 all decode to different characters. That includes
// 81, 8D, 8F, 90 and 9D (hex), which Windows-1252 leaves unassigned: decoding them all to one
// replacement character would fail here.
TEST(CodePageTest, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  // The counter is an int because a one-byte type could not reach 256 to end the loop.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(ToCodePage(FromCodePage(all)), all);
  EXPECT_EQ(FromCodePage(all).size(), 255);
}

// Each pair is checked in both directions. Bytes 80 and 96 (hex) lie in the range where
// Windows-1252 differs from Latin-1, so a plain Latin-1 conversion would pass on F7 and E9 but
// fail on them.
TEST(CodePageTest, CharactersOfTheCodePage) {
  const struct {
    std::string bytes;
    QString text;
  } cases[] = {
      {"\xF7", QString(QChar(0x00F7))},
      {"\x80", QString(QChar(0x20AC))},
      {"\x96", QString(QChar(0x2013))},
      {"\xE9t\xE9", QString::fromUtf8("\xC3\xA9t\xC3\xA9")},
      {"12 \xF7 3", QString::fromUtf8("12 \xC3\xB7 3")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromCodePage(c.bytes), c.text);
    EXPECT_EQ(ToCodePage(c.text), c.bytes);
  }
  // Outside the code page: one '?' per character, also for a surrogate pair.
  EXPECT_EQ(ToCodePage(QString::fromUtf8("a\xE4\xB8\x80" "b\xF0\x9F\x98\x80")), "a?b?");
}

// The two directions are not exact inverses: a lone line feed passes inward unchanged, but outward
// a line feed becomes a pair.
TEST(CodePageTest, LinesCrossAsLineFeeds) {
  EXPECT_EQ(FromCodePageLines("1234\r\n+ 12\r\n -------"), "1234\n+ 12\n -------");
  EXPECT_EQ(FromCodePageLines("a\rb\n"), "a\rb\n");  // only pairs are line ends
  EXPECT_EQ(ToCodePageLines("a\nb"), "a\r\nb");
}

// Modifiers must match exactly, the keypad flag included: Ctrl with the keypad's minus subtracts,
// while Ctrl with the main minus finds nothing.
TEST(AcceleratorKeysTest, KeysFindTheirCommands) {
  const auto Ctrl = Qt::ControlModifier;
  const auto Pad = Qt::KeypadModifier;
  const struct {
    QKeyCombination key;
    // 0 means that the key has no command.
    uint16_t command;
  } cases[] = {
      {QKeyCombination(Ctrl, Qt::Key_S), IDM_SOUND},
      {QKeyCombination(Ctrl, Qt::Key_V), IDM_VERBAL},
      {QKeyCombination(Ctrl, Qt::Key_A), IDM_ADDICON},
      {QKeyCombination(Ctrl | Pad, Qt::Key_Plus), IDM_ADD},
      {QKeyCombination(Ctrl | Pad, Qt::Key_Minus), IDM_SUBTRACT},
      {QKeyCombination(Ctrl | Pad, Qt::Key_Asterisk), IDM_MULTIPLY},
      {QKeyCombination(Ctrl | Pad, Qt::Key_Slash), IDM_DIVIDE},
      {QKeyCombination(Qt::NoModifier, Qt::Key_F1), IDM_ABOUT},
      {QKeyCombination(Qt::NoModifier, Qt::Key_Return), IDM_ENTER},
      {QKeyCombination(Pad, Qt::Key_Enter), IDM_ENTER},
      // Not in the table: the main keyboard's signs, extra or missing modifiers.
      {QKeyCombination(Ctrl, Qt::Key_Minus), 0},
      {QKeyCombination(Ctrl, Qt::Key_Plus), 0},
      {QKeyCombination(Ctrl, Qt::Key_Slash), 0},
      {QKeyCombination(Pad, Qt::Key_Minus), 0},
      {QKeyCombination(Qt::NoModifier, Qt::Key_S), 0},
      {QKeyCombination(Ctrl | Qt::ShiftModifier, Qt::Key_S), 0},
      {QKeyCombination(Ctrl | Qt::AltModifier, Qt::Key_V), 0},
      {QKeyCombination(Ctrl, Qt::Key_F1), 0},
      {QKeyCombination(Ctrl, Qt::Key_Return), 0},
      {QKeyCombination(Ctrl, Qt::Key_Z), 0},
  };
  for (const auto& c : cases) {
    // The key's name is printed on failure, as the shared assertion line does not tell which case
    // failed.
    EXPECT_EQ(CommandForKey(c.key), c.command) << QKeySequence(c.key).toString().toStdString();
  }
}

}  // namespace
}  // namespace mixora::qt
