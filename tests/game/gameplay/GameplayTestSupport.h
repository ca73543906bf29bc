#pragma once
// A game on the goal course (four spawn points; fewer when a test asks), started in a mode, for
// the gameplay tests.

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/core/SharedTypes.h"
#include "game/flight/DroneController.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/UIManager.h"
#include "tests/game/support/GameTestSupport.h"

namespace game::test {

class GameplayTest : public ::testing::Test {
 protected:
  // Stores the mode as the menus do, loads the course with only the first `spawnPoints` spawn
  // points active and runs the first frame (the game starts in it).
  void Start(GameMode mode, int spawnPoints = 4);

  GameManager& manager() { return world.Get<GameManager>("Game Manager"); }
  UIManager& ui() { return world.Get<UIManager>("UI Manager"); }
  DroneController& drone() { return world.Get<DroneController>("Drone"); }
  std::string Text(const std::string& object);

  // The goals in the scene that are not on their way out.
  std::vector<engine::SceneObject*> Goals();
  // Puts the drone in the middle of the current goal and runs until that goal is gone (and the
  // next one, if any, spawned): about a third of a second. Returns where the goal was.
  engine::Vec3 FlyThroughCurrentGoal();

  GameWorld world;
};

}  // namespace game::test
