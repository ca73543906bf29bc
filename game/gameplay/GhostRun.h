#pragma once
// A best time-trial run as the ghost drone flies it: which level and drone, the final time, the
// time at each goal, and the drone's pose after every physics step. Times are seconds of game
// time since the time trial's clock started. The recorder (GhostRecorder) makes one from a flight
// as it is flown; a replay re-simulated headless yields the same through the same recorder.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Maths.h"

namespace game {

struct GhostPose {
  engine::Vec3 position{0.0f};
  engine::Quat rotation = engine::IdentityRotation();
  float rotorSpeed = 0.0f;  // the speed of the model's "Spin" clip
};

struct GhostRun {
  std::string level;         // the scene the run was flown in ("Park")
  std::int32_t drone = 0;    // the drone model flown (a `Drone` value)
  double step = 0.02;        // seconds between two poses (the physics step it was flown at)
  double finalTime = 0.0;    // when the last goal was flown
  std::vector<double> goalTimes;  // when each goal was flown, in order
  std::vector<GhostPose> poses;   // poses[i] is where the drone was i steps after the start

  // Seconds from the first pose to the last (0 with fewer than two).
  double duration() const;
  // The pose `seconds` into the run, between the two poses around it (clamped interpolation for
  // the position and the rotor, the shorter-way quaternion blend for the rotation); the first
  // pose before the start, the last after the end. An identity pose when there are none.
  GhostPose PoseAt(double seconds) const;
};

// A split against a best run: `seconds` behind (positive) or ahead (negative) as the HUD shows
// it, to hundredths: "+0.42" behind, "-0.42" ahead, "0.00" level with it.
struct Split {
  enum class Side { Behind, Ahead, Level };
  Side side = Side::Level;
  std::string text;
};
Split MakeSplit(double seconds);

}  // namespace game
