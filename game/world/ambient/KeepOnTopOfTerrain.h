#pragma once
// Settles its object onto the ground below: a ray from high above finds the ground on the
// layers of `mask`; the first hit places the object there at once, later checks ease it
// towards the ground (so it follows terrain that is still being built or moves). Trees and
// buildings dropped from above by the terrain, and mobs after a teleport, rely on it.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Maths.h"

namespace game {

class KeepOnTopOfTerrain : public engine::Behaviour {
 public:
  // How far above the object the ray starts, so ground higher than the object is found too.
  static constexpr float kRayHeight = 200.0f;
  static constexpr float kFirstCheckDelay = 0.05f;

  std::uint32_t mask = 1u << 3;  // the "Ground" layer
  float radius = 0.0f;           // height kept above the ground
  bool AlignWithNormal = true;
  float CheckInterval = 0.5f;
  bool Instant = false;
  bool first = true;

  void OnStart() override;
  // One settling step; other behaviours call it after moving the object.
  void Check();
  // The ground under the object is known to be at world height `groundY` and to stay there (a
  // terrain tile placing it over its own corner): the object is put on it at once, without a
  // ray cast, and no checks follow.
  void SettleAt(float groundY);

 private:
  void PlaceOnKnownGround();

  bool groundKnown_ = false;
  float knownGround_ = 0.0f;
};

}  // namespace game
