#pragma once
// The [physics] section of project.toml:
//
//   [physics]
//   gravity = [0, -9.81, 0]      # metres per second squared
//   queriesHitTriggers = true    # ray casts count trigger colliders unless a query says so
//   solverIterations = 10        # contact solver passes per step (more: stiffer stacks)

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/core/Value.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

struct PhysicsSettings {
  Vec3 gravity = kDefaultGravity;
  bool queriesHitTriggers = true;
  int solverIterations = 10;
};

// `section` may be null (no [physics] table: the defaults). Problems are appended to `errors` as
// "FILE:LINE: problem" and nothing is returned.
std::optional<PhysicsSettings> ReadPhysicsSettings(const Value* section, const std::string& source,
                                                   std::vector<std::string>& errors);

}  // namespace engine
