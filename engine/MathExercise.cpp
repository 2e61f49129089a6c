// Arithmetic exercises: the draw of one exercise from the ticked operations,
// the level presets of the operation toggles, and the math controls.
#include <cstdio>
#include <cstring>

#include "engine/Game.h"

namespace mixora {

namespace {

// Builds one arithmetic exercise and keeps the operation controls in step with the Math toggle and
// the level presets. NewMathExercise picks among the ticked operations, draws operands that suit
// the level, works out the answer, and then writes the answer, question, speech and display texts
// into game.state. The table of operations ties each operation byte to its toggle, symbol and
// spoken form, and the other functions go through it. The previous answer is read from the state
// before it is overwritten, to avoid giving the same product or division again.
struct Operation {
  char byte;
  Toggle toggle;
  const char* symbol;
  const char* speech;  // first number, second number
};

// SetOperationPreset indexes this table in the order add, subtract, multiply, divide, and the
// candidates array in NewMathExercise has room for exactly these four rows.
const Operation kOperations[] = {
    {kOpAdd, Toggle::Add, "+", "%i plus %i "},
    {kOpSubtract, Toggle::Subtract, "-", "%i minus %i "},
    {kOpMultiply, Toggle::Multiply, "*", "%i times %i "},
    {kOpDivide, Toggle::Divide, "\xF7", "%i divided by %i "},
};

const Operation* FindOperation(char op) {
  for (const Operation& o : kOperations) {
    if (o.byte == op) return &o;
  }
  return nullptr;
}

// For a positive n the result runs from 0 to n, but n itself comes up only on the top draw of
// 32767.
int16_t Draw(Random& random, int16_t n) { return ScaledDraw(random.Next(), n); }

// The largest whole number whose square does not exceed v; 0 for v <= 0.
int16_t ISqrt(int16_t v) {
  if (v <= 0) return 0;
  int32_t root = 0;
  while ((root + 1) * (root + 1) <= v) ++root;
  return static_cast<int16_t>(root);
}

// The previous answer read as a decimal number: leading white space, an
// optional sign, then the leading digits; no digits read as 0.
int16_t PreviousAnswer(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  int32_t value = 0;
  // Stopping after nine digits keeps the value within 32 bits.
  for (int digits = 0; *p >= '0' && *p <= '9' && digits < 9; ++p, ++digits) {
    value = value * 10 + (*p - '0');
  }
  return static_cast<int16_t>(negative ? -value : value);
}

bool IsMedium(const GameState& s) { return s.currentCount == s.mediumCount; }
bool IsEasyOrMedium(const GameState& s) {
  return s.currentCount == s.easyCount || s.currentCount == s.mediumCount;
}

}  // namespace

Toggle OperationToggle(char op) {
  const Operation* o = FindOperation(op);
  return o ? o->toggle : Toggle::Add;
}

void NewMathExercise(Game& game) {
  GameState& s = game.state;
  Views& views = game.views;

  const Operation* candidates[4];
  int16_t d = 0;
  for (const Operation& o : kOperations) {
    if (views.GetCheck(o.toggle) != 0 && o.byte != s.avoidOp) candidates[d++] = &o;
  }
  // The avoided operation is left out of one draw only. With no candidate left, the texts of the
  // last puzzle stay and currentOp tells that there is no exercise.
  s.avoidOp = kOpNone;
  s.currentOp = kOpNone;
  if (d == 0) return;

  // With three candidates the divisor is 32767 / 3 + 1 = 10923, so a draw of 20000 picks index 1.
  // A d of 0 would divide by zero, hence the return above.
  const Operation& op = *candidates[PickAmong(game.random.Next(), d)];
  s.currentOp = op.byte;

  // The operands of addition and subtraction are drawn whatever the operation.
  const int16_t a = static_cast<int16_t>(s.rangeMin + Draw(game.random, static_cast<int16_t>(s.rangeMax - 2 * s.rangeMin - 1)));
  int16_t b;
  if (IsEasyOrMedium(s)) {
    b = static_cast<int16_t>(s.rangeMin / 10 + Draw(game.random, static_cast<int16_t>((s.rangeMax - s.rangeMin) / 10)));
  } else {
    // Keeps the sum within the range: for 10 to 100 and a = 60 this is 10 + Draw(31), so b is 10
    // to 40. Only a draw of 32767 gives 41, one past the limit.
    b = static_cast<int16_t>(s.rangeMin + Draw(game.random, static_cast<int16_t>(s.rangeMax - s.rangeMin - a + 1)));
  }

  int16_t answer = 0, first = 0, second = 0;
  switch (op.byte) {
    case kOpAdd:
      answer = static_cast<int16_t>(a + b);
      first = a;
      second = b;
      break;
    case kOpSubtract:
      answer = a;
      // Built backwards from the answer: a = 30 and b = 12 give 42 - 12 = 30, so the result is not
      // negative while a is not.
      first = static_cast<int16_t>(a + b);
      second = b;
      break;
    case kOpMultiply: {
      int16_t x, y;
      if (IsMedium(s)) {
        x = static_cast<int16_t>(10 + Draw(game.random, 89));
        // Dividing the draw by 10 first limits the scaled part to 0 to 8, so y is 1 to 9.
        y = static_cast<int16_t>(1 + (static_cast<int32_t>(game.random.Next() / 10) * 89) / 32767);
      } else {
        // Roots keep the product below rangeMax: with 100, y is at most 9. They also favour the
        // larger factors.
        x = ISqrt(Draw(game.random, static_cast<int16_t>(s.rangeMax - s.rangeMin - 1)));
        y = ISqrt(Draw(game.random, static_cast<int16_t>(s.rangeMax - 1)));
      }
      // After an answer of 42, 6 * 7 becomes 6 * 3 = 18.
      if (PreviousAnswer(s.answerText) == static_cast<int16_t>(x * y)) y = static_cast<int16_t>(y / 2);
      answer = static_cast<int16_t>(x * y);
      first = x;
      second = y;
      break;
    }
    default: {  // division
      const int16_t q = static_cast<int16_t>(ISqrt(Draw(game.random, static_cast<int16_t>(s.rangeMax - 1))) + 1);
      int16_t v = static_cast<int16_t>(ISqrt(Draw(game.random, static_cast<int16_t>(s.rangeMax - 1))) + 2);
      if (IsMedium(s)) v = static_cast<int16_t>((v * 10) / 35);
      if (PreviousAnswer(s.answerText) == q) v = static_cast<int16_t>(v / 2);
      // The Medium scaling and the halving can leave a divisor of 0, which no
      // child could solve: such a divisor becomes 1.
      if (v < 1) v = 1;
      answer = q;
      // Multiplying after the last change to v makes the division come out even: v = 4 and q = 7
      // ask for 28 divided by 4.
      first = static_cast<int16_t>(v * q);
      second = v;
      break;
    }
  }

  std::snprintf(s.answerText, sizeof s.answerText, "%i", answer);
  std::snprintf(s.questionText, sizeof s.questionText, "%i %s %i =", first, op.symbol, second);
  char speech[kSpeechSize];
  std::snprintf(speech, sizeof speech, op.speech, first, second);
  std::snprintf(s.displayText, sizeof s.displayText, "  %4i\r\n%s %4i\r\n--------", first, op.symbol, second);

  // Numbers are spoken digit by digit: a blank before every digit and '-'.
  std::memset(s.speechText, 0, sizeof s.speechText);
  int out = 0;
  for (int i = 0; speech[i] != '\0' && out < kSpeechSize - 1; ++i) {
    const char c = speech[i];
    // "12 plus 5 " becomes "1 2 plus  5 ", the 5 getting a second blank. The limits leave the last
    // byte for the NUL set by memset.
    if (i > 0 && ((c >= '0' && c <= '9') || c == '-') && out < kSpeechSize - 2) s.speechText[out++] = ' ';
    s.speechText[out++] = c;
  }

  for (const Operation& o : kOperations) views.ShowBox(o.toggle, true);
  views.Show(Control::WordView, false);
  views.Show(Control::MathView, true);
  views.SetText(Control::MathView, s.displayText);
  if (game.observer != nullptr) game.observer->PuzzleShown(s);
}

void SetOperationPreset(Game& game, int16_t add, int16_t sub, int16_t mul, int16_t div) {
  const int16_t values[4] = {add, sub, mul, div};
  for (int i = 0; i < 4; ++i) {
    // A negative value leaves that operation's box and menu item as they are.
    if (values[i] < 0) continue;
    game.views.SetCheck(kOperations[i].toggle, static_cast<uint16_t>(values[i]));
    game.views.CheckMenu(kOperations[i].toggle, values[i] != 0);
  }
}

void ShowMathControls(Game& game) {
  const bool math = game.views.GetCheck(Toggle::Math) != 0;
  for (const Operation& o : kOperations) {
    game.views.ShowBox(o.toggle, math);
    game.views.EnableMenu(o.toggle, math);
  }
  game.views.Show(Control::WordView, !math);
  game.views.Show(Control::MathView, math);
}

}  // namespace mixora
