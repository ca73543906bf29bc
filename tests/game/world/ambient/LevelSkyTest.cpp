// Every level brings its own sky: the manager starts from the level's night, the sun dims with
// it, and by the end of a five-minute game the cycle has been through a whole day.

#include <gtest/gtest.h>

#include <set>

#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "game/world/ambient/SkyManager.h"
#include "game/world/ambient/SunCycle.h"
#include "tests/game/world/ambient/AmbientTestSupport.h"

namespace game::test {
namespace {

class LevelSkyTest : public AmbientTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LevelSkyTest, TheLevelsSkyRunsADayWithinAGame) {
  world.Load(GetParam());
  world.Frame();
  SkyManager& sky = world.Get<SkyManager>("Sky Manager");
  ASSERT_NE(world.Object("Sky Manager").GetComponent<SunCycle>(), nullptr);
  EXPECT_TRUE(sky.IsScheduled("LerpSky"));
  const auto& registry = world.engine().renderer().registry();
  ASSERT_FALSE(registry.environments().empty());
  EXPECT_EQ(registry.environments().front()->fogColour, sky.NightColour);
  // Night is a readable blue, not black.
  EXPECT_GT(sky.NightColour.b, 0.25f);
  EXPECT_GT(sky.NightColour.b, sky.NightColour.r);

  std::set<DayTime> seen{sky.TimeOfDay};
  for (int second = 0; second < 300 && seen.size() < 4; ++second) {
    world.Run(1.0);
    seen.insert(sky.TimeOfDay);
  }
  EXPECT_EQ(seen.size(), 4u) << GetParam() << ": every phase within five minutes";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelSkyTest,
                         ::testing::Values("Park", "Industrial", "Hills", "Skatepark", "Forest"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
}  // namespace game::test
