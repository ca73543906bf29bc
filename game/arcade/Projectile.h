#pragma once
// A shot of the arcade ship: pushed every frame along the ship's heading at the moment it
// started (whatever it was aimed at), gone when it meets the terrain and five seconds after it
// started. A hit on a mob scores and sends the mob off (see Mob::ShotDown).

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/Object.h"

namespace game {

class Projectile : public engine::Behaviour {
 public:
  static constexpr float kLifetime = 5.0f;

  float Speed = 1.0f;
  engine::Ref<engine::SceneObject> source;
  engine::Vec3 Destination{0.0f};
  engine::Vec3 direction{0.0f};

  void OnStart() override;
  void OnFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;

  void ShootTowards(engine::Vec3 aimPoint);
  void Die();

 private:
  bool spent_ = false;  // a shot scores once, however many colliders it meets in its last frame
};

}  // namespace game
