#pragma once
// Keeps the drone in its level. Near the edge of a fixed level's ground a soft wall eases the
// drone's outward speed to nothing (and past the edge turns it back), with a message as it
// enters; and as a safety net that normal flight never reaches, a drone below every ground of
// the level, far outside its bounds or at a position that is not a number is put back at its
// take-off point, at rest, with a message on the HUD and a line in the log.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

namespace game {

class LevelBounds : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> target;  // the drone ("Drone" when not set)
  engine::Vec3 centre{0.0f};                // of the flying area (x and z count)
  float halfWidth = 0.0f;                   // along x from the centre; 0: no edge (endless ground)
  float halfLength = 0.0f;                  // along z from the centre; 0: no edge
  float softMargin = 80.0f;                 // the soft wall's depth inside the edge
  float floorY = -50.0f;                    // below every ground of the level
  float outsideLimit = 200.0f;              // this far past an edge is out of the world
  std::string turnBackText = "Turn back: the edge of the level";
  std::string returnText = "Back to the start";

  void OnStart() override;
  void OnPhysicsStep() override;

  // The soft wall on one axis: the velocity component `v` along it at offset `d` from the
  // centre, for an edge at `half` and a wall `margin` deep.
  static float WallVelocity(float d, float v, float half, float margin);
  // Whether a drone at `p` has left the world.
  bool OutOfWorld(engine::Vec3 p) const;

 private:
  bool Bounded() const { return halfWidth > 0.0f && halfLength > 0.0f; }
  bool InWall(engine::Vec3 p) const;
  void ShowMessage(const std::string& text);
  void ReturnToStart(engine::Vec3 where);

  engine::Ref<engine::Rigidbody> body_;
  engine::Vec3 takeOffPosition_{0.0f};
  engine::Quat takeOffRotation_ = engine::IdentityRotation();
  bool valid_ = false;
  bool inWall_ = false;
};

}  // namespace game
