/*
 * Checks the settings in a fixed order and reports only the first bad one, so correcting it may
 * bring up another message.
 */
#include "game/adverts/LocalVideoSettings.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

namespace {
// A video the player must sit through longer than this is no reward any more.
constexpr float kLongestVideo = 30.0f;
constexpr float kLongestLoad = 60.0f;
}  // namespace

std::string CheckVideoSettings(const LocalVideoSettings& s) {
  // NaN fails every ordered comparison, so without isfinite it would slip past the range tests.
  if (!std::isfinite(s.loadTime) || s.loadTime < 0.0f || s.loadTime > kLongestLoad) {
    return fmt::format("loadTime {} must be 0 to {} seconds", s.loadTime, kLongestLoad);
  }
  if (!std::isfinite(s.failureRate) || s.failureRate < 0.0f || s.failureRate > 1.0f) {
    return fmt::format("failureRate {} must be 0 to 1", s.failureRate);
  }
  if (!std::isfinite(s.videoLength) || s.videoLength <= 0.0f || s.videoLength > kLongestVideo) {
    return fmt::format("videoLength {} must be more than 0 and at most {} seconds", s.videoLength, kLongestVideo);
  }
  // Relies on videoLength having passed its own check: with a length of 15, a skipAfter of 15 is
  // accepted and 16 refused.
  if (!std::isfinite(s.skipAfter) || s.skipAfter < 0.0f || s.skipAfter > s.videoLength) {
    return fmt::format("skipAfter {} must be 0 to videoLength ({})", s.skipAfter, s.videoLength);
  }
  return {};
}

}  // namespace game
