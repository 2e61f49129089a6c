// A fresh game on in-memory views, in a temporary current directory.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestDir.h"
#include "engine/Game.h"
#include "platform/memory/MemoryViews.h"

namespace mixora::testing {

class EngineTest : public ::testing::Test {
 protected:
  TempCurrentDir dir;
  MemoryViews views;
  Game game{views};
  GameState& s = game.state;

  // Fills a pool directly: each word preceded by a blank.
  void SetPool(PoolId id, const std::vector<std::string>& words) {
    WordPool pool = Pool(s, id);
    std::memset(pool.text, 0, pool.capacity);
    std::string text;
    for (const std::string& w : words) text += " " + w;
    std::memcpy(pool.text, text.data(), text.size());
    *pool.count = static_cast<int16_t>(words.size());
  }

  std::string PoolString(PoolId id) { return PoolText(s, id); }

  void SetMath(bool on) { views.SetCheck(Toggle::Math, on ? 1 : 0); }
  void Tick(Toggle t, bool on) { views.SetCheck(t, on ? 1 : 0); }

  // Selects a level as a fresh start-up would (currentCount 0 first).
  void Select(Level level) {
    s.currentCount = 0;
    SelectLevel(game, LevelInfo(level));
  }

  void SetQuestion(const char* question, const char* answer) {
    std::snprintf(s.questionText, sizeof s.questionText, "%s", question);
    std::snprintf(s.answerText, sizeof s.answerText, "%s", answer);
  }
};

}  // namespace mixora::testing
