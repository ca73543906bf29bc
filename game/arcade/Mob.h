#pragma once
// A wandering enemy of the arcade scene: walks towards a random waypoint near itself, picks a
// new one every five seconds of wall-clock time, and is put back near the ship ("Player")
// whenever it strays more than 750 units or falls below the world, then settled onto the ground
// by its KeepOnTopOfTerrain. Once it has touched the ship it stops for good.

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace engine {
class CharacterController;
}

namespace game {

class Mob : public engine::Behaviour {
 public:
  static constexpr float kStrayDistance = 750.0f;
  static constexpr float kFloorHeight = -100.0f;
  static constexpr double kWaypointSeconds = 5.0;
  static constexpr int kTeleportDistance = 500;
  static constexpr float kTeleportHeight = 5.0f;
  // Points for shooting a mob down.
  static constexpr int kShotPoints = 10;

  float Speed = 5.0f;
  bool Stopped = false;
  engine::SeededRandom random = engine::SeededRandom::FromClock();
  engine::Vec3 wayPoint{0.0f};
  double lastWaypoint = 0.0;
  engine::Ref<engine::CharacterController> controller;
  engine::Ref<engine::SceneObject> target;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  void GetNewWayPoint();
  void Teleport(int distance);
  void Teleport() { Teleport(kTeleportDistance); }
  // Hit by a shot: the ship scores and the mob is sent off to come back elsewhere.
  void ShotDown();
};

}  // namespace game
