/*
 * Loads the goal course for a chosen mode and flies the drone through goals by moving it and
 * running frames. Start comes first, because the other helpers look up objects of the loaded
 * scene.
 */
#include "tests/game/gameplay/GameplayTestSupport.h"

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/core/SaveKeys.h"

namespace game::test {

using namespace engine;

void GameplayTest::Start(GameMode mode, int spawnPoints) {
  world.prefs().SetInt(keys::GameType, static_cast<std::int32_t>(mode));
  world.Load("GoalCourse");
  // With spawnPoints 1, spawns 2 to 4 are switched off; with 4 the loop does not run. This
  // precedes the first frame, in which the game starts.
  for (int i = spawnPoints + 1; i <= 4; ++i) world.Object(fmt::format("Goal Spawn {}", i)).SetActive(false);
  world.Frame();
}

std::string GameplayTest::Text(const std::string& object) {
  return world.Get<engine::Text>(object).text;
}

std::vector<SceneObject*> GameplayTest::Goals() {
  std::vector<SceneObject*> goals;
  for (SceneObject* o : world.engine().world().FindAllWithTag("Goal")) {
    if (!o->destroyPending()) goals.push_back(o);
  }
  return goals;
}

Vec3 GameplayTest::FlyThroughCurrentGoal() {
  const std::vector<SceneObject*> before = Goals();
  if (before.size() != 1) {
    ADD_FAILURE() << before.size() << " goals in the scene, expected one";
    return Vec3(0.0f);
  }
  SceneObject* goal = before.front();
  const Vec3 where = goal->transform().position();
  world.Object("Drone").transform().SetPosition(where);
  for (int frame = 0; frame < 120; ++frame) {
    world.Frame();
    const std::vector<SceneObject*> now = Goals();
    // A different front goal counts as flown too, since the next one can appear in the same frame.
    if (now.empty() || now.front() != goal) return where;
  }
  ADD_FAILURE() << "the goal at (" << where.x << ", " << where.y << ", " << where.z << ") was not flown";
  return where;
}

}  // namespace game::test
