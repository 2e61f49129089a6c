#include "help/HelpTopic.h"

#include <cstdio>
#include <cstring>

#include "engine/RegularFile.h"

namespace mixora {
namespace {

// The search window holds at most this many characters.
constexpr int kWindowMax = kHelpTextMax;

// The help file read one byte at a time. `c` is the byte read last; once a
// read finds no further byte the reader is at its end and that read's result
// is not kept. A read that fails counts as the end too, so a file that cannot
// be read (a directory of that name, an I/O error) ends every loop at once
// instead of turning forever with the end-of-file indicator never set. The
// end comes at the latest after kReadBound bytes.
class ByteReader {
 public:
  explicit ByteReader(std::FILE* file) : file_(file) {}

  void Next() {
    // Past the bound the file counts as ended.
    const int r = read_ < kReadBound ? std::fgetc(file_) : EOF;
    if (r == EOF) {
      atEnd_ = true;
    } else {
      c_ = static_cast<char>(r);
      ++read_;
    }
  }
  bool AtEnd() const { return atEnd_; }
  char Current() const { return c_; }

 private:
  std::FILE* file_;
  char c_ = 0;
  bool atEnd_ = false;
  int64_t read_ = 0;
};

// The last characters read, as many as the pattern has (at most kWindowMax),
// kept as a ring so that sliding it costs one store per character.
class SearchWindow {
 public:
  // `size` is the most characters the window holds, 1 to kWindowMax.
  explicit SearchWindow(int size) : size_(size) {}

  int Count() const { return count_; }

  // Appends c; when the window is full its first character is dropped.
  void Slide(char c) {
    if (count_ < size_) {
      bytes_[(start_ + count_) % size_] = c;
      ++count_;
    } else {
      bytes_[start_] = c;
      start_ = (start_ + 1) % size_;
    }
  }

  // Byte for byte, case-sensitive; a window of another length differs.
  bool Equals(const char* pattern, int length) const {
    if (count_ != length) return false;
    for (int i = 0; i < length; ++i) {
      if (bytes_[(start_ + i) % size_] != pattern[i]) return false;
    }
    return true;
  }

 private:
  char bytes_[kWindowMax];
  int size_;
  int start_ = 0;
  int count_ = 0;
};

}  // namespace

int ReadHelpTopic(const char* topicName, char (&text)[kHelpTextCapacity]) {
  std::memset(text, 0, sizeof text);
  if (topicName == nullptr) return 0;

  std::FILE* file = OpenRegularFileForReading(kHelpFileName, "rb");
  if (file == nullptr) return 0;

  ByteReader in(file);
  in.Next();

  // The pattern: the name and a colon. A name that does not leave room for
  // the colon within kWindowMax characters gives a pattern longer than the
  // window can ever be, so it is never found; it is not copied at all.
  char pattern[kWindowMax + 1] = {};
  int patternLength;
  int nameLength = 0;
  while (nameLength < kWindowMax && topicName[nameLength] != '\0') ++nameLength;
  if (nameLength < kWindowMax) {
    std::memcpy(pattern, topicName, static_cast<std::size_t>(nameLength));
    pattern[nameLength] = ':';
    patternLength = nameLength + 1;
  } else {
    patternLength = kWindowMax + 1;
  }

  // Fill the window, then slide it along the file until it holds the
  // pattern. The comparison comes before the end test, so a heading that
  // ends the file is found.
  const int windowSize = patternLength < kWindowMax ? patternLength : kWindowMax;
  SearchWindow window(windowSize);
  while (window.Count() < windowSize && !in.AtEnd()) {
    window.Slide(in.Current());
    in.Next();
  }
  while (!window.Equals(pattern, patternLength) && !in.AtEnd()) {
    window.Slide(in.Current());
    in.Next();
  }

  // Collect the text up to the next colon; the line holding that colon is
  // left out. lineStart is the length up to and including the last line feed.
  int k = 0;
  int lineStart = 0;
  while (!in.AtEnd() && k < kHelpTextMax) {
    const char c = in.Current();
    text[k++] = c;
    if (c == '\n') lineStart = k;
    if (c == ':') {
      std::memset(text + lineStart, 0, static_cast<std::size_t>(k - lineStart));
      k = lineStart;
      break;
    }
    in.Next();
  }
  text[k] = '\0';

  std::fclose(file);
  return k;
}

const HelpTopicRow* HelpTopicForCommand(uint16_t command) {
  for (const HelpTopicRow& row : kHelpTopics) {
    if (row.command == command) return &row;
  }
  return nullptr;
}

}  // namespace mixora
