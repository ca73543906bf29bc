/*
 * Adds the fixed grant to the saved credits and writes the capped total back.
 */
#include "game/adverts/RewardCredits.h"

#include <algorithm>
#include <limits>

#include "engine/prefs/PrefStore.h"
#include "game/core/SaveKeys.h"

namespace game {

std::int32_t AddRewardCredits(engine::PrefStore& prefs) {
  // Summed in 64 bits so the addition cannot overflow: 2147483640 plus 10 is 2147483650, saved as
  // 2147483647.
  const std::int64_t total = static_cast<std::int64_t>(prefs.GetInt(keys::Credits)) + kRewardCredits;
  const auto capped =
      static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
  prefs.SetInt(keys::Credits, capped);
  return capped;
}

}  // namespace game
