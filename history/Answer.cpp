/*
 * Turns level numbers and operation bytes into text for display, and symbols back into operation
 * bytes, with one table serving both directions.
 */
#include "history/Answer.h"

namespace mixora::history {

namespace {

struct OperationName {
  char operation;
  const char* symbol;
};
const OperationName kOperations[] = {
    {kOpAdd, "+"}, {kOpSubtract, "-"}, {kOpMultiply, "*"}, {kOpDivide, "\xC3\xB7"}};

}  // namespace

// kNoLevel and numbers outside 0 to 3 give an empty string, so the index stays within the table.
const char* LevelName(int level) {
  static const char* const kNames[] = {"Beginner", "Easy", "Medium", "Difficult"};
  return level >= 0 && level < 4 ? kNames[level] : "";
}

const char* OperationSymbol(char operation) {
  for (const OperationName& o : kOperations) {
    if (o.operation == operation) return o.symbol;
  }
  return "";
}

char OperationOfSymbol(std::string_view symbol) {
  for (const OperationName& o : kOperations) {
    if (symbol == o.symbol) return o.operation;
  }
  return kOpNone;
}

}  // namespace mixora::history
