/*
 * Looks up poses in a recorded run by time and formats time differences for the HUD. Poses lie one
 * step apart, so a time divided by the step gives a position in the list.
 */
#include "game/gameplay/GhostRun.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

using namespace engine;

double GhostRun::duration() const {
  return poses.size() < 2 ? 0.0 : step * static_cast<double>(poses.size() - 1);
}

GhostPose GhostRun::PoseAt(double seconds) const {
  if (poses.empty()) return {};
  // Written as negated tests so that NaN also gets the first pose.
  if (!(seconds > 0.0) || !(step > 0.0)) return poses.front();
  const double at = seconds / step;
  const double last = static_cast<double>(poses.size() - 1);
  // Leaving here keeps index + 1 inside the list below.
  if (at >= last) return poses.back();
  const auto index = static_cast<std::size_t>(std::floor(at));
  // At 0.05 s with a step of 0.02, at is 2.5: halfway between poses 2 and 3.
  const float t = static_cast<float>(at - static_cast<double>(index));
  const GhostPose& a = poses[index];
  const GhostPose& b = poses[index + 1];
  return {Lerp(a.position, b.position, t), Lerp(a.rotation, b.rotation, t), Lerp(a.rotorSpeed, b.rotorSpeed, t)};
}

Split MakeSplit(double seconds) {
  if (!std::isfinite(seconds)) return {Split::Side::Level, "0.00"};
  // Rounded as shown, so "+0.00" never appears: what shows as level is level.
  const long long hundredths = std::llround(seconds * 100.0);
  Split split;
  if (hundredths == 0) {
    split.side = Split::Side::Level;
    split.text = "0.00";
    return split;
  }
  split.side = hundredths > 0 ? Split::Side::Behind : Split::Side::Ahead;
  // The sign is printed apart, so -1.234 becomes -123, then 123, then "-1.23".
  const long long size = hundredths > 0 ? hundredths : -hundredths;
  split.text = fmt::format("{}{}.{:02}", hundredths > 0 ? '+' : '-', size / 100, size % 100);
  return split;
}

}  // namespace game
