// The help file that ships with the game, read with the real reader.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "HelpTestUtil.h"
#include "TestDir.h"
#include "help/HelpTopic.h"
#include "resources/Menu.h"

namespace mixora {
namespace {

using testing::HelpText;
using testing::TempCurrentDir;

std::string ShippedFile() {
  std::ifstream in(std::string(MIXORA_SOURCE_DIR) + "/data/readme.txt", std::ios::binary);
  EXPECT_TRUE(in) << "data/readme.txt is missing";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every line break is CR LF: no lone CR, no lone LF.
bool OnlyCrLf(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return true;
}

class ShippedHelpFile : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = ShippedFile();
    dir_.Write(kHelpFileName, file_);
  }
  std::string file_;
  TempCurrentDir dir_;
};

TEST_F(ShippedHelpFile, IsPlainTextWithCrLfAndOnlyTheFiveHeadingColons) {
  ASSERT_FALSE(file_.empty());
  EXPECT_TRUE(OnlyCrLf(file_));
  for (unsigned char c : file_) {
    EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << int(c);
  }
  std::size_t colons = 0;
  for (char c : file_) colons += c == ':';
  EXPECT_EQ(colons, std::size(kHelpTopics));
  for (const HelpTopicRow& topic : kHelpTopics) {
    // A heading of its own at the start of a line.
    const std::string line = std::string("\r\n") + topic.name + ":\r\n";
    EXPECT_NE(file_.find(line), std::string::npos) << topic.name;
  }
}

TEST_F(ShippedHelpFile, EveryTopicReadsAsOneShortPassage) {
  // The topics stand in the order of the table; each ends where the next
  // one's heading begins, the last at the end of the file.
  for (std::size_t i = 0; i < std::size(kHelpTopics); ++i) {
    const char* name = kHelpTopics[i].name;
    SCOPED_TRACE(name);
    const std::string text = HelpText(name);
    EXPECT_GT(text.size(), 0u);
    EXPECT_LT(text.size(), static_cast<std::size_t>(kHelpTextMax));
    EXPECT_TRUE(OnlyCrLf(text));
    EXPECT_EQ(text.substr(0, 2), "\r\n");
    EXPECT_EQ(text.substr(text.size() < 2 ? 0 : text.size() - 2), "\r\n");
    std::string passage = std::string(name) + ":" + text;
    if (i + 1 < std::size(kHelpTopics)) {
      passage += std::string(kHelpTopics[i + 1].name) + ":\r\n";
    } else {
      ASSERT_GE(file_.size(), passage.size());
      EXPECT_EQ(file_.substr(file_.size() - passage.size()), passage);
    }
    EXPECT_NE(file_.find(passage), std::string::npos);
  }
}

// A key at the start of a line of Hot Keys, followed by two blanks and what
// it does.
bool ListsKey(const std::string& text, const std::string& key) {
  return text.find("\r\n" + key + "  ") != std::string::npos;
}

// A key named anywhere in the text, as a whole: Alt+F4 does not name Alt+F.
bool NamesKey(const std::string& text, const std::string& key) {
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    const std::size_t end = at + key.size();
    if (end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]))) return true;
  }
  return false;
}

// Every key of the accelerator table, the four sum keys named as the
// keypad's, and the Alt key of every item on the menu bar.
TEST_F(ShippedHelpFile, HotKeysListsEveryAcceleratorAndMenuBarKey) {
  const std::string text = HelpText("Hot Keys");
  const std::map<std::string, std::string> keypad = {
      {"Ctrl+Add", "Ctrl and keypad +"},
      {"Ctrl+Subtract", "Ctrl and keypad -"},
      {"Ctrl+Multiply", "Ctrl and keypad *"},
      {"Ctrl+Divide", "Ctrl and keypad /"},
  };
  for (int i = 0; i < kAcceleratorCount; ++i) {
    const std::string name = kAccelerators[i].name;
    const auto it = keypad.find(name);
    const std::string key = it == keypad.end() ? name : it->second;
    EXPECT_TRUE(ListsKey(text, key)) << key;
  }
  EXPECT_TRUE(ListsKey(text, "Alt+F4"));  // File > Exit

  // The items on the bar itself (Skip, the levels, Toggle Math) each on a
  // line of their own; the pop-ups are named together.
  int depth = 0;
  int barItems = 0;
  for (int i = 0; i < kMenuLength; ++i) {
    const MenuEntry& e = kMenu[i];
    if (e.kind == MenuEntry::PopupEnd) --depth;
    if (depth == 0 && (e.kind == MenuEntry::Item || e.kind == MenuEntry::PopupStart)) {
      std::string label = e.text;
      const std::size_t amp = label.find('&');
      ASSERT_NE(amp, std::string::npos) << label;
      const std::string alt = std::string("Alt+") + label[amp + 1];
      label.erase(amp, 1);
      if (e.kind == MenuEntry::Item) {
        ++barItems;
        EXPECT_NE(text.find("\r\n" + alt + "  " + label), std::string::npos) << alt << " " << label;
      } else {
        EXPECT_TRUE(NamesKey(text, alt)) << alt << " " << label;
      }
    }
    if (e.kind == MenuEntry::PopupStart) ++depth;
  }
  EXPECT_EQ(barItems, 6);
}

TEST_F(ShippedHelpFile, InstallationGivesTheInstalledGameAndTheSourceFolderCommands) {
  const std::string text = HelpText("Installation");
  for (const char* words : {"cmake --install build", "applications menu", "game folder", "Mixora.prt",
                            "./mixora.sh play", "./mixora.sh test", "Add Icon/Start Menu", "Ctrl+A"}) {
    EXPECT_NE(text.find(words), std::string::npos) << words;
  }
}

}  // namespace
}  // namespace mixora
