#pragma once
// The arcade ship on its test field, started, for the arcade tests.

#include "engine/core/Maths.h"
#include "engine/physics/Rigidbody.h"
#include "game/arcade/Mob.h"
#include "game/arcade/PlayerController.h"
#include "tests/game/support/GameTestSupport.h"

namespace game::test {

class ArcadeTest : public ::testing::Test {
 protected:
  // Loads "ArcadeField" and runs its first frame; the ship hangs in the air (no gravity) so a
  // test decides when it falls.
  void SetUp() override;

  PlayerController& ship() { return world.Get<PlayerController>("Player"); }
  engine::Rigidbody& body() { return world.Get<engine::Rigidbody>("Player"); }
  engine::Transform& shipTransform() { return world.Object("Player").transform(); }
  // One physics step of the ship's controller alone, the physics engine moving nothing.
  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) ship().OnPhysicsStep();
  }
  // A mob from its template, started (so its first teleport is done), then put at `position`.
  Mob& SpawnMob(engine::Vec3 position, const char* path = "Mobs/Crawler");
  // How many projectiles are in the scene.
  int Shots();

  GameWorld world;
};

// The angle in degrees between two rotations.
float DegreesBetween(engine::Quat a, engine::Quat b);

}  // namespace game::test
