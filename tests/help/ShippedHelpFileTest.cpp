// The help file that ships with the game, read with the real reader.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "HelpTestUtil.h"
#include "TestDir.h"
#include "help/HelpTopic.h"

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

TEST_F(ShippedHelpFile, HotKeysNamesEveryKey) {
  const std::string text = HelpText("Hot Keys");
  for (const char* key : {"Enter", "Ctrl+A", "Ctrl+D", "Ctrl+E", "Ctrl+H", "Ctrl+I", "Ctrl+O",
                          "Ctrl+P", "Ctrl+R", "Ctrl+S", "Ctrl+V", "keypad's +", "keypad's -",
                          "keypad's *", "keypad's /", "F1", "Alt+F4"}) {
    EXPECT_NE(text.find(key), std::string::npos) << key;
  }
}

TEST_F(ShippedHelpFile, InstallationGivesTheCommands) {
  const std::string text = HelpText("Installation");
  for (const char* words : {"./mixora.sh play", "./mixora.sh test", "Add Icon/Start Menu", "Ctrl+A",
                            "Kid's Mixora", "Mixora group"}) {
    EXPECT_NE(text.find(words), std::string::npos) << words;
  }
}

}  // namespace
}  // namespace mixora
