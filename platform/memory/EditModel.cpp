/*
 * Text that is set or typed passes through the same case folding and is then cut to what the limit
 * leaves room for, while the line count is worked out afresh from the stored text whenever it is
 * asked for.
 */
#include "platform/memory/EditModel.h"

#include <algorithm>
#include <cstring>

namespace mixora {

std::string EditModel::Fold(std::string text) const {
  if (lowercase_) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    }
  }
  return text;
}

void EditModel::SetText(const char* text) {
  std::string value = Fold(text ? std::string(text) : std::string());
  if (limit_ && value.size() > *limit_) value.resize(*limit_);
  text_ = std::move(value);
  top_ = 0;
}

void EditModel::Type(const std::string& typed) {
  std::string value = Fold(typed);
  if (limit_) {
    // SetLimit leaves the stored text alone, so the text may already exceed the limit; the test
    // keeps the unsigned subtraction from wrapping. With limit 5 and "abc" stored, 2 more
    // characters fit.
    const size_t room = text_.size() < *limit_ ? *limit_ - text_.size() : 0;
    if (value.size() > room) value.resize(room);
  }
  text_ += value;
}

void EditModel::GetText(char* buffer, int maxCount) const {
  if (maxCount < 1) return;
  const size_t n = std::min(text_.size(), static_cast<size_t>(maxCount - 1));
  std::memcpy(buffer, text_.data(), n);
  buffer[n] = '\0';
}

int EditModel::LineCount() const {
  int lines = 1;
  for (size_t i = 0; i + 1 < text_.size(); ++i) {
    if (text_[i] == '\r' && text_[i + 1] == '\n') ++lines;
  }
  return lines;
}

void EditModel::ScrollDown(int lines) {
  // LineCount is at least 1, so the upper bound never falls below 0, as clamp requires.
  top_ = std::clamp(top_ + lines, 0, LineCount() - 1);
}

}  // namespace mixora
