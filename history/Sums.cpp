/*
 * Reads sums from their text, writes them back, works out their results and finds the sums next to
 * them. One validity check underlies parsing, results and neighbours, so all three agree on which
 * sums are allowed. Parsing consumes a string view from the front, each helper removing what it
 * has recognised.
 */
#include "history/Sums.h"

#include <charconv>

#include "history/Answer.h"

namespace mixora::history {

namespace {

// Numbers the game sets stay far below this; anything longer is not a sum of ours.
constexpr int kLargest = 1000000;

bool ReadNumber(std::string_view& text, int* value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars would accept a minus sign, so the first character must be a digit.
  if (begin == end || *begin < '0' || *begin > '9') return false;
  const auto [stop, error] = std::from_chars(begin, end, *value);
  if (error != std::errc() || *value > kLargest) return false;
  text.remove_prefix(static_cast<size_t>(stop - begin));
  return true;
}

bool Take(std::string_view& text, std::string_view part) {
  if (text.substr(0, part.size()) != part) return false;
  text.remove_prefix(part.size());
  return true;
}

// Negative numbers, negative differences and unknown operations fail. The divisor is tested before
// the remainder is taken, so a divisor of 0 never reaches the %.
bool Valid(const Sum& s) {
  if (s.first < 0 || s.second < 0) return false;
  if (s.operation == kOpSubtract) return s.first >= s.second;
  if (s.operation == kOpDivide) return s.second > 0 && s.first % s.second == 0;
  return s.operation == kOpAdd || s.operation == kOpMultiply;
}

}  // namespace

std::optional<int> Sum::Result() const {
  if (!Valid(*this)) return std::nullopt;
  switch (operation) {
    case kOpAdd: return first + second;
    case kOpSubtract: return first - second;
    case kOpMultiply: return static_cast<int>(static_cast<long long>(first) * second);
    // Only division is left here, as Valid has refused unknown operations.
    default: return first / second;
  }
}

std::string Sum::Text() const {
  return std::to_string(first) + " " + OperationSymbol(operation) + " " + std::to_string(second) + " =";
}

std::optional<Sum> ParseSum(std::string_view text) {
  Sum s;
  if (!ReadNumber(text, &s.first) || !Take(text, " ")) return std::nullopt;
  // The symbol is cut at the next blank, not by length, because ÷ is two bytes in UTF-8. From "56
  // ÷ 8 =" the rest is then "8 =", and after the second number exactly " =" must remain.
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  s.operation = OperationOfSymbol(text.substr(0, blank));
  text.remove_prefix(blank + 1);
  if (s.operation == kOpNone || !ReadNumber(text, &s.second) || text != " =" || !Valid(s)) return std::nullopt;
  return s;
}

std::vector<Sum> Neighbours(const Sum& sum) {
  std::vector<Sum> out;
  if (!Valid(sum)) return out;
  // Drops a candidate that is not a valid sum, so callers should not count on two entries.
  const auto add = [&](Sum s) {
    if (Valid(s) && !(s == sum)) out.push_back(s);
  };
  if (sum.operation == kOpAdd || sum.operation == kOpMultiply) {
    Sum lower = sum, upper = sum;
    if (sum.first < sum.second) {
      lower.second -= 1;  // 7 * 8 -> 7 * 7
      upper.first += 1;   //        -> 8 * 8
    } else if (sum.first > sum.second) {
      lower.first -= 1;   // 8 * 7 -> 7 * 7
      upper.second += 1;  //        -> 8 * 8
    } else if (sum.first > 0) {
      lower.first -= 1;   // 6 * 6 -> 5 * 6
      upper.second += 1;  //        -> 6 * 7
    } else {
      lower.second += 1;  // 0 * 0 -> 0 * 1
      upper = {1, sum.operation, 1};  // -> 1 * 1
    }
    add(lower);
    add(upper);
  } else if (sum.operation == kOpSubtract) {
    const int answer = sum.first - sum.second;
    // With an answer of 0, one less would be negative, so both steps go up: 5 - 5 brings 6 - 5 and
    // 7 - 5.
    if (answer > 0) {
      add({sum.first - 1, kOpSubtract, sum.second});
      add({sum.first + 1, kOpSubtract, sum.second});
    } else {
      add({sum.first + 1, kOpSubtract, sum.second});
      add({sum.first + 2, kOpSubtract, sum.second});
    }
  } else {
    const int quotient = sum.first / sum.second;
    // The divisor stays and the dividend is rebuilt from the new quotient, so it always divides
    // evenly. A quotient of 1 also goes up twice, passing over 0 ÷ 8: 8 ÷ 8 brings 16 ÷ 8 and 24 ÷
    // 8.
    if (quotient > 1) {
      add({sum.second * (quotient - 1), kOpDivide, sum.second});
      add({sum.second * (quotient + 1), kOpDivide, sum.second});
    } else {
      add({sum.second * (quotient + 1), kOpDivide, sum.second});
      add({sum.second * (quotient + 2), kOpDivide, sum.second});
    }
  }
  return out;
}

}  // namespace mixora::history
