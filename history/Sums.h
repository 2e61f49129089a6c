// Sums as the history reads them back from their text, and the sums that sit
// beside one in the tables: 7 * 8 brings 7 * 7 and 8 * 8, the two facts on
// either side of it toward the square, which a child who knows one of them
// can step from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mixora::history {

struct Sum {
  int first = 0;
  char operation = 0;  // the engine's byte
  int second = 0;

  // The right answer; nothing for a division that does not come out whole.
  std::optional<int> Result() const;
  // "7 * 8 =", "56 ÷ 8 =" (UTF-8), as the game shows it.
  std::string Text() const;
  bool operator==(const Sum&) const = default;
};

// A sum as Sum::Text and the game write it; nothing for any other text.
std::optional<Sum> ParseSum(std::string_view text);

// The two neighbours of a sum, each one the game could set (no negative
// number, no divisor of 0, a whole quotient):
//   + and *: the smaller number steps up and the larger down toward the
//            other: 7 * 8 -> 7 * 7, 8 * 8; 3 + 9 -> 3 + 8, 4 + 9; a square
//            steps either way: 6 * 6 -> 5 * 6, 6 * 7;
//   -:       the answer one less and one more: 15 - 8 -> 14 - 8, 16 - 8;
//   ÷:       the quotient one less and one more: 56 ÷ 8 -> 48 ÷ 8, 64 ÷ 8.
// Where a step would leave the numbers the game sets, the other way is
// taken once more (0 * 0 -> 0 * 1, 1 * 1).
std::vector<Sum> Neighbours(const Sum& sum);

}  // namespace mixora::history
