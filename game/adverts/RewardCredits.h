#pragma once
// The rewarded video's fixed grant, added to the saved credits. Whatever a network reports with
// its reward is only logged; the player always gets this.

#include <cstdint>

namespace engine {
class PrefStore;
}

namespace game {

inline constexpr std::int32_t kRewardCredits = 10;

// Adds the grant to "Credits" (stopping at the largest count the store holds) and returns the
// new total.
std::int32_t AddRewardCredits(engine::PrefStore& prefs);

}  // namespace game
