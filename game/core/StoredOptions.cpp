/*
 * Two general readers fetch a number, force it into a range and log a warning when that changed
 * it; the named readers below supply the key and the range. Nothing is written back, so a bad
 * value warns again at each read.
 */
#include "game/core/StoredOptions.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/SaveKeys.h"

namespace game {

using namespace engine;

float ReadStoredFloat(const PrefStore& prefs, const Log& log, std::string_view key, float min,
                      float max, float fallback) {
  const float stored = prefs.GetFloat(key);
  // This test must come first: comparisons with NaN are false, so std::clamp would hand it back
  // unchanged.
  if (std::isnan(stored)) {
    const float used = std::clamp(fallback, min, max);
    log.Warning(fmt::format("stored option {} is not a number; using {}", key, used));
    return used;
  }
  const float used = std::clamp(stored, min, max);
  if (used != stored) {
    log.Warning(fmt::format("stored option {} = {} is outside {} to {}; using {}", key, stored, min,
                            max, used));
  }
  return used;
}

int ReadStoredInt(const PrefStore& prefs, const Log& log, std::string_view key, int min, int max) {
  const int stored = prefs.GetInt(key);
  // std::clamp needs an upper bound no lower than the lower one. With a levelCount of 0,
  // ReadQualityLevel passes a max of -1; the bound becomes 0 and so does the result.
  const int used = std::clamp(stored, min, std::max(min, max));
  if (used != stored) {
    log.Warning(fmt::format("stored option {} = {} is outside {} to {}; using {}", key, stored, min,
                            std::max(min, max), used));
  }
  return used;
}

float ReadFieldOfViewOffset(const PrefStore& prefs, const Log& log, std::string_view key) {
  return ReadStoredFloat(prefs, log, key, kFieldOfViewOffsetMin, kFieldOfViewOffsetMax);
}

float ReadMasterVolume(const PrefStore& prefs, const Log& log) {
  // The slider's own starting point stands in for a broken value.
  return ReadStoredFloat(prefs, log, keys::MasterVolume, 0.0f, 1.0f, 0.5f);
}

int ReadGraphicsQuality(const PrefStore& prefs, const Log& log) {
  return ReadStoredInt(prefs, log, keys::GraphicsQuality, 0, 2);
}

int ReadQualityLevel(const PrefStore& prefs, const Log& log, int levelCount) {
  return ReadStoredInt(prefs, log, keys::QualityLevel, 0, levelCount - 1);
}

}  // namespace game
