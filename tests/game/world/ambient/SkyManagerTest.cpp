// The sky's day: the phase order and blend divisors, how a manager starts (colours, the Evening
// case, the first blend at 5 s), the rule that a second manager stands down, survival across
// scene loads, and a scene without a main camera.

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "game/world/ambient/SkyManager.h"
#include "tests/game/world/ambient/AmbientTestSupport.h"

namespace game::test {
namespace {

using engine::Colour;

// Runs a SkyManager through simulated time and checks what it paints on the main camera and the
// air, and when. The fixture sets the four colours before the first frame, because the manager
// starts within world.Frame: it takes the night colour, picks its next target and has LerpSky
// called repeatedly from 5 s on. Each LerpSky call then moves currentColour a small share of the
// way to targetColour, until the two are close enough for the next phase. Later tests load whole
// scenes to see which manager remains.
constexpr Colour kNight{0.05f, 0.07f, 0.2f, 1.0f};
constexpr Colour kMorning{0.9f, 0.6f, 0.4f, 1.0f};
constexpr Colour kDay{0.5f, 0.7f, 0.95f, 1.0f};
// The one phase colour whose alpha is not 1, so a blend from night to evening also shows that
// alpha is blended.
constexpr Colour kEvening{0.8f, 0.45f, 0.35f, 0.5f};

void ExpectColour(const Colour& actual, const Colour& expected, float tolerance = 1e-6f) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

class SkyTest : public AmbientTest {
 protected:
  engine::Camera& MakeMainCamera() {
    engine::SceneObject& object = Create("Main Camera");
    object.SetTag("MainCamera");
    return Add<engine::Camera>(object);
  }
  // The grey fog matches none of the four sky colours, so a test can tell air that was painted
  // from air that was left alone.
  engine::Environment& MakeAir() {
    engine::Environment& air = Add<engine::Environment>(Create("Air"));
    air.fogColour = Colour{0.3f, 0.3f, 0.3f, 1.0f};
    return air;
  }
  // The colours are written straight after the component is added and before a frame has run, so
  // the manager's start already sees them. A test that needs another colour or phase must likewise
  // set it before its first world.Frame.
  SkyManager& MakeSky(std::string name = "Sky Manager") {
    engine::SceneObject& object = Create(std::move(name));
    object.SetTag(SkyManager::kTag);
    SkyManager& sky = Add<SkyManager>(object);
    sky.NightColour = kNight;
    sky.MorningColour = kMorning;
    sky.DayColour = kDay;
    sky.EveningColour = kEvening;
    return sky;
  }
};

struct PhaseCase {
  DayTime from;
  DayTime next;
  Colour target;
  float divisorAfter;  // GetLerpSpeed once `next` is the phase
};

class SkyPhaseTest : public SkyTest, public ::testing::WithParamInterface<PhaseCase> {};

// No frame runs here, so the phase step is tested without a camera, a start or a schedule. The
// divisor is read after the step and therefore belongs to the phase just reached: Night to Morning
// gives 2.5, Morning to Day gives 10.
TEST_P(SkyPhaseTest, AdvancesToTheNextPhaseAndItsColourAndBlendDivisor) {
  SkyManager& sky = MakeSky();
  sky.TimeOfDay = GetParam().from;
  sky.GetNewTargetColour();
  EXPECT_EQ(sky.TimeOfDay, GetParam().next);
  ExpectColour(sky.targetColour, GetParam().target);
  EXPECT_FLOAT_EQ(sky.GetLerpSpeed(), GetParam().divisorAfter);
}

// The last row casts 7, which is no phase, and expects the same result as Evening: the step falls
// back to Night.
INSTANTIATE_TEST_SUITE_P(Cycle, SkyPhaseTest,
                         ::testing::Values(PhaseCase{DayTime::Night, DayTime::Morning, kMorning, 2.5f},
                                           PhaseCase{DayTime::Morning, DayTime::Day, kDay, 10.0f},
                                           PhaseCase{DayTime::Day, DayTime::Evening, kEvening, 2.5f},
                                           PhaseCase{DayTime::Evening, DayTime::Night, kNight, 10.0f},
                                           PhaseCase{static_cast<DayTime>(7), DayTime::Night, kNight, 10.0f}));

// Unlike the cast 7 in the table, this value is not stepped to a real phase first, so GetLerpSpeed
// itself has to cope with it.
TEST_F(SkyTest, AValueOutsideThePhasesBlendsWithTheShortDivisor) {
  SkyManager& sky = MakeSky();
  sky.TimeOfDay = static_cast<DayTime>(-1);
  EXPECT_FLOAT_EQ(sky.GetLerpSpeed(), 2.5f);
}

TEST_F(SkyTest, StartsFromNightAndBlendsTowardsMorningFromFiveSecondsOn) {
  engine::Camera& camera = MakeMainCamera();
  engine::Environment& air = MakeAir();
  SkyManager& sky = MakeSky();
  sky.TimeOfDay = DayTime::Day;  // the start colour is night whatever the configured phase
  world.Frame();
  ExpectColour(camera.backgroundColour, kNight);
  ExpectColour(sky.currentColour, kNight);
  // The start has already advanced the phase once, from Day to Evening, so the blend runs from
  // night straight to the evening colour.
  EXPECT_EQ(sky.TimeOfDay, DayTime::Evening);
  ExpectColour(sky.targetColour, kEvening);
  EXPECT_TRUE(sky.object().survivesSceneLoads());

  ExpectColour(air.fogColour, kNight);  // what a camera that clears to the fog shows
  // With the frame above this ends near 4.92 s, just short of the first scheduled call at 5 s, so
  // nothing has blended yet.
  world.Run(4.9);
  ExpectColour(sky.currentColour, kNight);
  ExpectColour(air.fogColour, kNight);

  // One step by hand: a frame's share (1/60 s over the divisor 2.5) of the way, alpha included.
  sky.LerpSky();
  // This is 1/150. Red, for example, goes from 0.05 to 0.05 + 0.75 / 150 = 0.055, and alpha from 1
  // to about 0.9967.
  const float t = (1.0f / 60.0f) / 2.5f;
  const Colour expected{kNight.r + (kEvening.r - kNight.r) * t, kNight.g + (kEvening.g - kNight.g) * t,
                        kNight.b + (kEvening.b - kNight.b) * t, kNight.a + (kEvening.a - kNight.a) * t};
  ExpectColour(sky.currentColour, expected);
  ExpectColour(camera.backgroundColour, expected);
  ExpectColour(air.fogColour, expected);
  EXPECT_EQ(sky.TimeOfDay, DayTime::Evening);
}

TEST_F(SkyTest, ReachesMorningAfterTheNumberOfBlendCallsItsDistanceNeeds) {
  MakeMainCamera();
  SkyManager& sky = MakeSky();
  // Night and morning differ by exactly 1 in red alone, which makes the remaining distance after n
  // calls simply (149/150)^n. The phase is left at its default, from which the first step leads to
  // Morning.
  sky.NightColour = Colour{0.0f, 0.0f, 0.0f, 1.0f};
  sky.MorningColour = Colour{1.0f, 0.0f, 0.0f, 1.0f};
  world.Frame();
  // Each call keeps 149/150 of the distance of 1: the 346th call (at 5 + 345 * 0.05 = 22.25 s)
  // is the first to start below 0.1 and moves on to the day.
  world.Run(22.2);
  // About 22.22 s have passed, one call too early for the change. The 0.1 s that follow take the
  // clock past 22.25 s.
  EXPECT_EQ(sky.TimeOfDay, DayTime::Morning);
  world.Run(0.1);
  EXPECT_EQ(sky.TimeOfDay, DayTime::Day);
  ExpectColour(sky.targetColour, kDay);
}

TEST_F(SkyTest, AnEveningStartBlendsNightToNightAndSoMovesOnAtTheFirstCall) {
  MakeMainCamera();
  SkyManager& sky = MakeSky();
  sky.TimeOfDay = DayTime::Evening;
  world.Frame();
  // Evening steps to Night at the start, and the current colour is night as well, so the distance
  // to the target is zero before any blending.
  EXPECT_EQ(sky.TimeOfDay, DayTime::Night);
  ExpectColour(sky.targetColour, kNight);
  world.Run(4.9);
  EXPECT_EQ(sky.TimeOfDay, DayTime::Night);
  // The clock passes 5 s and several calls fit in this stretch, but only the first finds no
  // distance left. The morning colour is far away, so the phase stays at Morning.
  world.Run(0.2);
  EXPECT_EQ(sky.TimeOfDay, DayTime::Morning);
  ExpectColour(sky.targetColour, kMorning);
}

TEST_F(SkyTest, TwoManagersAtTheStartBothStandDownAndKeepTheirObjects) {
  engine::Camera& camera = MakeMainCamera();
  const Colour before = camera.backgroundColour;
  SkyManager& first = MakeSky("First Sky");
  SkyManager& second = MakeSky("Second Sky");
  // The objects are fetched while both components still exist. After the frames the components are
  // gone, and first and second must not be used any more.
  engine::SceneObject& a = first.object();
  engine::SceneObject& b = second.object();
  world.Frames(2);
  EXPECT_EQ(a.GetComponent<SkyManager>(), nullptr);
  EXPECT_EQ(b.GetComponent<SkyManager>(), nullptr);
  EXPECT_EQ(scene().Find("First Sky"), &a);
  EXPECT_EQ(scene().Find("Second Sky"), &b);
  EXPECT_FALSE(a.survivesSceneLoads());
  // The unchanged background shows that neither manager painted the night colour before it stood
  // down.
  ExpectColour(camera.backgroundColour, before);
}

TEST_F(SkyTest, TheFirstManagerOutlivesALevelLoadAndTheLevelsOwnStandsDown) {
  SkyManager& sky = MakeSky("Travelling Sky");
  MakeMainCamera();
  world.Frame();
  world.Load("Park");
  world.Frames(2);
  engine::SceneObject* travelling = scene().Find("Travelling Sky");
  ASSERT_NE(travelling, nullptr);
  EXPECT_EQ(travelling->GetComponent<SkyManager>(), &sky);
  // The repeating call must survive the load together with the component, or the sky would stop
  // changing in the new level.
  EXPECT_TRUE(sky.IsScheduled("LerpSky"));
  auto tagged = scene().FindAllWithTag(SkyManager::kTag);
  // Standing down removes only the component, so the level's own object still carries the tag and
  // is counted here.
  ASSERT_EQ(tagged.size(), 2u) << "the level brings its own";
  for (engine::SceneObject* object : tagged) {
    if (object != travelling) {
      EXPECT_EQ(object->GetComponent<SkyManager>(), nullptr);
    }
  }
  // It now colours the level's camera and air.
  world.Run(6.0);
  engine::Environment* air = world.engine().renderer().registry().environments().front();
  ExpectColour(air->fogColour, sky.currentColour);
}

TEST_F(SkyTest, TheMainMenuEndsADayCarriedOverFromALevel) {
  world.Load("Park");
  world.Run(6.0);
  ASSERT_NE(scene().FindWithTag(SkyManager::kTag), nullptr);
  world.Load("Main Menu");
  engine::Environment* air = world.engine().renderer().registry().environments().front();
  // Taken right after the load, so the comparison 8 s later would reveal a leftover manager still
  // painting the menu's fog.
  const Colour menuFog = air->fogColour;
  world.Run(8.0);
  EXPECT_TRUE(scene().FindAllWithTag(SkyManager::kTag).empty());
  ExpectColour(air->fogColour, menuFog);
  // The next level starts a day of its own, from the night.
  world.Load("Park");
  // Two frames are far fewer than the 5 s before blending begins, so a new manager must still show
  // its exact night colour, while one carried over would have moved on.
  world.Frames(2);
  engine::SceneObject* fresh = scene().FindWithTag(SkyManager::kTag);
  ASSERT_NE(fresh, nullptr);
  const SkyManager* day = fresh->GetComponent<SkyManager>();
  ASSERT_NE(day, nullptr);
  ExpectColour(day->currentColour, day->NightColour);
}

TEST_F(SkyTest, WithoutAMainCameraItColoursNothingAndSchedulesNothing) {
  engine::Environment& air = MakeAir();
  engine::Camera& other = Add<engine::Camera>(Create("Untagged Camera"));
  const Colour before = other.backgroundColour;
  SkyManager& sky = MakeSky();
  // Runs past 5 s, when blending would have begun, so the unchanged colours are not merely a
  // matter of checking too early.
  world.Run(6.0);
  EXPECT_FALSE(sky.IsScheduled("LerpSky"));
  ExpectColour(air.fogColour, Colour{0.3f, 0.3f, 0.3f, 1.0f});
  ExpectColour(other.backgroundColour, before);
}

}  // namespace
}  // namespace game::test
