// The help topics: passages of the plain-text help file shown by the five
// items of the Help menu.
#pragma once

#include <cstdint>

namespace mixora {

// The help file, relative to the current directory.
inline constexpr const char* kHelpFileName = "readme.txt";

// A topic's text holds at most this many characters.
inline constexpr int kHelpTextMax = 1800;
// Bytes of the buffer that receives a topic's text: the text and its terminator.
inline constexpr int kHelpTextCapacity = kHelpTextMax + 1;

// Finds the topic `topicName` in the help file and copies its text into
// `text`, NUL-terminated; returns the text's length (0 to kHelpTextMax).
//
// The heading is the first place in the file where the name followed at once
// by a colon occurs (exact bytes, case-sensitive). The text is what follows
// that colon up to the line on which the next colon stands; that line is left
// out, so the text ends with the line feed before it. Without a further colon
// the text runs to the end of the file. It is cut at kHelpTextMax characters.
// The file is opened, read a byte at a time and closed on every call; it is
// read no further than kReadBound bytes (engine/RegularFile.h), and what lies
// beyond counts as absent.
//
// The text is empty when the file cannot be opened or read, when the topic is
// not found, and when `topicName` is null. A name of kHelpTextMax characters
// or more is never found. Bytes are passed on untranslated (CR LF stays CR LF,
// NUL bytes are kept and counted).
int ReadHelpTopic(const char* topicName, char (&text)[kHelpTextCapacity]);

// The Help menu's topics: the command of each item and the topic's name, which
// is both the heading in the help file and the caption of its box.
struct HelpTopicRow {
  uint16_t command;
  const char* name;
};

inline constexpr HelpTopicRow kHelpTopics[] = {
    {105, "Description"}, {106, "Hot Keys"},     {107, "Installation"},
    {108, "Options"},     {109, "Requirements"},
};

// The topic of the help command `command`, or null when it is none of them.
const HelpTopicRow* HelpTopicForCommand(uint16_t command);

}  // namespace mixora
