#pragma once
// A drone on the flight field, started, for the flight tests.

#include "engine/physics/Rigidbody.h"
#include "game/core/SharedTypes.h"
#include "game/flight/DroneController.h"
#include "tests/game/support/GameTestSupport.h"

namespace game::test {

class FlightTest : public ::testing::Test {
 protected:
  // Loads the flight field with the given drone chosen and runs its first frame.
  void StartWith(Drone drone, int camNo = 0);
  void SetUp() override {}

  DroneController& drone() { return *controller; }
  engine::Rigidbody& body() { return *controller->myRigidbody; }
  // One physics step of the flight model alone, without the physics engine moving anything.
  void StepModel() { controller->OnPhysicsStep(); }
  float dt() { return world.time().fixedDeltaTime(); }

  GameWorld world;
  DroneController* controller = nullptr;
};

}  // namespace game::test
