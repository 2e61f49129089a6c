// An edit control's text as the window system keeps it: an optional limit on
// the characters it keeps, optional lower-casing of A-Z, a line count and the
// first visible line.
#pragma once

#include <optional>
#include <string>

namespace mixora {

class EditModel {
 public:
  explicit EditModel(bool lowercase = false) : lowercase_(lowercase) {}

  // Replaces the text (it ends at its first NUL); keeps at most the limit's
  // characters; shows the first line.
  void SetText(const char* text);
  // Appends typed characters, as far as the limit allows.
  void Type(const std::string& typed);
  // At most maxCount - 1 characters and a NUL; nothing for maxCount < 1.
  void GetText(char* buffer, int maxCount) const;
  const std::string& text() const { return text_; }

  // Its CR LF pairs plus one.
  int LineCount() const;
  int TopLine() const { return top_; }
  // Scrolls down from the first visible line, at most to the last line.
  void ScrollDown(int lines);

  void SetLimit(std::optional<size_t> limit) { limit_ = limit; }

 private:
  std::string Fold(std::string text) const;

  std::string text_;
  bool lowercase_;
  std::optional<size_t> limit_;
  int top_ = 0;
};

}  // namespace mixora
