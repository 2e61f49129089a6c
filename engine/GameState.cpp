/*
 * Ties each pool id to its words, its count and its capacity in one switch. The two read-only
 * lookups go through the same switch by casting const away and only read the result; for
 * PoolId::None they give null and 0.
 */
#include "engine/GameState.h"

namespace mixora {

WordPool Pool(GameState& state, PoolId id) {
  switch (id) {
    case PoolId::Beginner: return {state.beginnerWords, &state.beginnerCount, kBeginnerCapacity};
    case PoolId::Easy: return {state.easyWords, &state.easyCount, kEasyCapacity};
    case PoolId::Medium: return {state.mediumWords, &state.mediumCount, kMediumCapacity};
    case PoolId::Difficult: return {state.difficultWords, &state.difficultCount, kDifficultCapacity};
    case PoolId::None: break;
  }
  return {nullptr, nullptr, 0};
}

const char* PoolText(const GameState& state, PoolId id) {
  return Pool(const_cast<GameState&>(state), id).text;
}

int16_t PoolCount(const GameState& state, PoolId id) {
  const int16_t* count = Pool(const_cast<GameState&>(state), id).count;
  return count ? *count : 0;
}

}  // namespace mixora
