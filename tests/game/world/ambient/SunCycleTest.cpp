// The sun that follows the sky: how far a blend has come, the night look at the start, the
// scene's own light once the day is reached, and a sun left alone beside a manager that stood
// down.

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "game/world/ambient/SkyManager.h"
#include "game/world/ambient/SunCycle.h"
#include "tests/game/world/ambient/AmbientTestSupport.h"

namespace game::test {
namespace {

using engine::Colour;

struct ProgressCase {
  Colour from, current, to;
  float expected;
};

class SunProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(SunProgressTest, MeasuresTheShareOfTheWayTheSkyHasCome) {
  const ProgressCase& c = GetParam();
  EXPECT_NEAR(SunCycle::Progress(c.from, c.current, c.to), c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Blends, SunProgressTest,
    ::testing::Values(ProgressCase{{0, 0, 0, 1}, {0, 0, 0, 1}, {1, 0, 0, 1}, 0.0f},
                      ProgressCase{{0, 0, 0, 1}, {0.25f, 0, 0, 1}, {1, 0, 0, 1}, 0.25f},
                      ProgressCase{{0, 0, 0, 1}, {1, 0, 0, 0}, {1, 0, 0, 1}, 1.0f},  // alpha ignored
                      ProgressCase{{0, 0, 0, 1}, {-1, 0, 0, 1}, {1, 0, 0, 1}, 0.0f},  // overshoot back
                      ProgressCase{{0.2f, 0.2f, 0.2f, 1}, {0.9f, 0.9f, 0.9f, 1}, {0.2f, 0.2f, 0.2f, 1}, 1.0f}));

class SunTest : public AmbientTest {
 protected:
  void SetUp() override {
    engine::SceneObject& camera = Create("Main Camera");
    camera.SetTag("MainCamera");
    Add<engine::Camera>(camera);
    sun = &Add<engine::Light>(Create("Sun"));
    sun->colour = Colour{1.0f, 0.9f, 0.8f, 1.0f};
    sun->intensity = 1.2f;
    air = &Add<engine::Environment>(Create("Air"));
    air->ambientSky = Colour{0.5f, 0.6f, 0.7f, 1.0f};
    air->ambientGround = Colour{0.4f, 0.3f, 0.2f, 1.0f};
  }
  SkyManager& MakeSky(std::string name) {
    engine::SceneObject& object = Create(std::move(name));
    object.SetTag(SkyManager::kTag);
    SkyManager& sky = Add<SkyManager>(object);
    cycle = &Add<SunCycle>(object);
    return sky;
  }

  engine::Light* sun = nullptr;
  engine::Environment* air = nullptr;
  SunCycle* cycle = nullptr;
};

TEST_F(SunTest, StartsWithTheNightLookAndReachesTheScenesOwnLightByDay) {
  SkyManager& sky = MakeSky("Sky");
  sky.NightColour = Colour{0.1f, 0.1f, 0.3f, 1.0f};
  sky.MorningColour = Colour{0.9f, 0.6f, 0.5f, 1.0f};
  sky.DayColour = Colour{0.6f, 0.8f, 1.0f, 1.0f};
  world.Frame();
  EXPECT_NEAR(sun->intensity, 1.2f * cycle->NightIntensity, 1e-5f);
  EXPECT_NEAR(sun->colour.b, 0.8f * cycle->NightLight.b, 1e-5f);
  EXPECT_NEAR(air->ambientGround.r, 0.4f * cycle->NightAmbient, 1e-5f);
  // Half the night tint on the sky half of the ambient.
  EXPECT_NEAR(air->ambientSky.r, 0.5f * (1.0f + cycle->NightLight.r) / 2.0f * cycle->NightAmbient, 1e-5f);

  float lastIntensity = sun->intensity;
  while (sky.TimeOfDay != DayTime::Evening && world.time().time() < 200.0) {
    world.Frames(30);
    if (sky.TimeOfDay == DayTime::Evening) break;  // dusk has begun to dim it
    EXPECT_GE(sun->intensity, lastIntensity - 1e-4f) << "no jump back while the sky brightens";
    lastIntensity = sun->intensity;
  }
  ASSERT_EQ(sky.TimeOfDay, DayTime::Evening);
  // The day blend ended within 0.1 of the day colour: nearly the scene's own light.
  EXPECT_NEAR(lastIntensity, 1.2f, 0.1f);
  EXPECT_GT(lastIntensity, 1.2f * cycle->MorningIntensity);
}

TEST_F(SunTest, ASunCycleBesideAManagerThatStoodDownLeavesTheLightAlone) {
  MakeSky("First Sky");
  MakeSky("Second Sky");
  world.Run(1.0);
  EXPECT_FLOAT_EQ(sun->intensity, 1.2f);
  EXPECT_EQ(sun->colour, (Colour{1.0f, 0.9f, 0.8f, 1.0f}));
  EXPECT_EQ(air->ambientSky, (Colour{0.5f, 0.6f, 0.7f, 1.0f}));
}

}  // namespace
}  // namespace game::test
