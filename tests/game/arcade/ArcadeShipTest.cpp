// The arcade ship: turning by buttons and keys, pitching by keys and swipes, thrust below its
// ceiling and speed limit, the gun's rate on the wall clock, and the end of a flight (on the
// terrain, on a mob, below the world) with the three results and the game-over panel.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/arcade/Projectile.h"
#include "game/core/SaveKeys.h"
#include "game/flight/ChaseCam.h"
#include "game/gameplay/GameManager.h"
#include "tests/game/arcade/ArcadeTestSupport.h"

namespace game::test {
namespace {

namespace Key = engine::Key;
using engine::Quat;
using engine::Vec3;

// A table row's own name as its test's name.
template <class Case>
std::string NameOf(const testing::TestParamInfo<Case>& row) {
  // googletest accepts only letters, digits and underscores here and refuses two equal names in
  // one suite, so the `name` of each row has to keep to that.
  return row.param.name;
}

// One turning setup: the keys held and the button flags set at the same time, with the turn they
// must give together. Positive degrees turn right, negative ones left.
struct TurnCase {
  const char* name;
  std::vector<engine::KeyCodeValue> keys;
  bool right = false;
  bool left = false;
  float degreesPerStep = 0.0f;
};
// googletest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class ArcadeTurning : public ArcadeTest, public testing::WithParamInterface<TurnCase> {};

// Keys and buttons feed one decision in which right beats left, whichever source each comes from.
// A with the right button and D with the left button therefore both give +10 degrees, as do the
// two buttons together.
TEST_P(ArcadeTurning, TurnsAboutTheVerticalByTenDegreesAStep) {
  const TurnCase& c = GetParam();
  for (auto key : c.keys) world.KeyDown(key);
  // The input takes in the queued key presses during a frame, so the frame has to run before the
  // steps. The starting rotation is read only after it, so that nothing the frame itself did
  // counts as turning.
  world.Frame();
  ship().turningRight = c.right;
  ship().turningLeft = c.left;
  const Quat before = shipTransform().rotation();
  Step(3);
  // The turn stands on the left of the product, which makes it a turn about the world's vertical
  // and not the ship's own. Three steps with D held give 3 * 10 = 30 degrees.
  const Quat expected = engine::AngleAxis(3 * c.degreesPerStep, engine::kWorldUp) * before;
  EXPECT_LT(DegreesBetween(shipTransform().rotation(), expected), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    KeysAndButtons, ArcadeTurning,
    testing::Values(TurnCase{"Nothing", {}, false, false, 0.0f}, TurnCase{"D", {Key::D}, false, false, 10.0f},
                    TurnCase{"A", {Key::A}, false, false, -10.0f},
                    TurnCase{"RightButton", {}, true, false, 10.0f},
                    TurnCase{"LeftButton", {}, false, true, -10.0f},
                    TurnCase{"BothButtonsRightWins", {}, true, true, 10.0f},
                    TurnCase{"AAndRightButton", {Key::A}, true, false, 10.0f},
                    TurnCase{"DAndLeftButton", {Key::D}, false, true, 10.0f}),
    NameOf<TurnCase>);

// The two flags are independent: pressing left does not clear right, and one StopTurning clears
// both.
TEST_F(ArcadeTest, TheTurnButtonsSetAndClearTheTurnFlags) {
  ship().TurnRight();
  ship().TurnLeft();
  EXPECT_TRUE(ship().turningRight && ship().turningLeft);
  ship().StopTurning();
  EXPECT_FALSE(ship().turningRight || ship().turningLeft);
}

// Each step pitches by 5 degrees, so 50 steps make 250. The pitch stands on the right of the
// product, unlike the turn, because it goes about the ship's own sideways axis.
TEST_F(ArcadeTest, HoldingWForOneSecondOfStepsPitchesTheShip250Degrees) {
  world.KeyDown(Key::W);
  world.Frame();
  const Quat before = shipTransform().rotation();
  Step(50);  // one second at 50 steps a second
  EXPECT_LT(DegreesBetween(shipTransform().rotation(), before * engine::AngleAxis(250.0f, engine::kWorldRight)), 0.05f);
}

// S alone pitches by -5 degrees a step, so two steps give -10. S stays held when W goes down, and
// the result of +10 shows that W decides and that the two do not cancel out.
TEST_F(ArcadeTest, SPitchesBackAndWWinsOverS) {
  world.KeyDown(Key::S);
  world.Frame();
  Quat before = shipTransform().rotation();
  Step(2);
  EXPECT_LT(DegreesBetween(shipTransform().rotation(), before * engine::AngleAxis(-10.0f, engine::kWorldRight)), 0.01f);
  // S is never released, so from here on both keys are down.
  world.KeyDown(Key::W);
  world.Frame();
  before = shipTransform().rotation();
  Step(2);
  EXPECT_LT(DegreesBetween(shipTransform().rotation(), before * engine::AngleAxis(10.0f, engine::kWorldRight)), 0.01f);
}

// One finger movement and the pitch a single step must make of it. A negative y gives a positive
// pitch, the same direction as W.
struct SwipeCase {
  const char* name;
  Vec3 move;  // x, y in pixels
  float degrees;
};
void PrintTo(const SwipeCase& c, std::ostream* os) { *os << c.name; }

class ArcadeSwipes : public ArcadeTest, public testing::WithParamInterface<SwipeCase> {};

// Both parts of the movement have to pass a threshold. (3, -30) pitches by 5 degrees, while (0.5,
// -60) fails for its sideways part and (20, -1) for its vertical part. The size of the swipe does
// not scale the pitch: it is 5 degrees or nothing.
TEST_P(ArcadeSwipes, OnlyASwipeWithSomeSidewaysAndEnoughVerticalMovementPitches) {
  const SwipeCase& c = GetParam();
  const engine::Vec2 start(600.0f, 400.0f);
  world.input().Queue(engine::InputEvent::TouchDown(1, start));
  world.Frame();
  // The touch and its movement go in on separate frames, so the second frame sees a finger that
  // was already down and has moved by exactly `move`.
  world.input().Queue(engine::InputEvent::TouchMove(1, start + engine::Vec2(c.move.x, c.move.y)));
  world.Frame();
  const Quat before = shipTransform().rotation();
  Step();
  EXPECT_LT(DegreesBetween(shipTransform().rotation(), before * engine::AngleAxis(c.degrees, engine::kWorldRight)), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Touches, ArcadeSwipes,
    testing::Values(SwipeCase{"Downward", Vec3(3, -30, 0), 5.0f}, SwipeCase{"Upward", Vec3(-3, 30, 0), -5.0f},
                    SwipeCase{"OnlySideways", Vec3(40, 0, 0), 0.0f},
                    SwipeCase{"PurelyVertical", Vec3(0, -60, 0), 0.0f},
                    SwipeCase{"UnderAPixelSideways", Vec3(0.5f, -60, 0), 0.0f},
                    SwipeCase{"TooLittleVertical", Vec3(20, -1, 0), 0.0f}),
    NameOf<SwipeCase>);

// A height and a starting velocity, and whether one thrusting step may change that velocity. The
// rows sit on both sides of each limit: 24.9 and 25 for the height, 149 and 150 for the speed.
struct ThrustCase {
  const char* name;
  float height;
  Vec3 velocity;
  bool adds;
};
void PrintTo(const ThrustCase& c, std::ostream* os) { *os << c.name; }

class ArcadeThrust : public ArcadeTest, public testing::WithParamInterface<ThrustCase> {};

// Both limits are exclusive: at exactly 25 high or at a speed of exactly 150 the velocity stays as
// it was. The trail follows the thrusters being on, not the speed being added, so it shows in the
// refused rows too.
TEST_P(ArcadeThrust, AddsSpeedOnlyBelowTheCeilingAndTheSpeedLimitButAlwaysShowsTheTrail) {
  const ThrustCase& c = GetParam();
  shipTransform().SetPosition(Vec3(0.0f, c.height, 0.0f));
  body().SetVelocity(c.velocity);
  ship().ThrustersOn();
  Step();
  EXPECT_TRUE(ship().Trail->activeSelf());
  const float t = world.time().fixedDeltaTime();
  // Thrust moves the velocity a fraction t of the way towards straight up at Speed, so it also
  // eats into sideways motion. With steps of 0.02 s, a z velocity of 149 drops to 149 - 149 * 0.02
  // = 146.02 in one step.
  const Vec3 expected = c.adds ? c.velocity + (Vec3(0.0f, ship().Speed, 0.0f) - c.velocity) * t : c.velocity;
  EXPECT_NEAR(body().velocity().x, expected.x, 1e-3f);
  EXPECT_NEAR(body().velocity().y, expected.y, 1e-3f);
  EXPECT_NEAR(body().velocity().z, expected.z, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    CeilingAndLimit, ArcadeThrust,
    testing::Values(ThrustCase{"Low", 10.0f, Vec3(0.0f), true}, ThrustCase{"JustBelowTheCeiling", 24.9f, Vec3(0.0f), true},
                    ThrustCase{"AtTheCeiling", 25.0f, Vec3(0.0f), false},
                    ThrustCase{"AboveTheCeiling", 40.0f, Vec3(0.0f), false},
                    ThrustCase{"JustBelowTheLimit", 10.0f, Vec3(0.0f, 0.0f, 149.0f), true},
                    ThrustCase{"AtTheLimit", 10.0f, Vec3(0.0f, 0.0f, 150.0f), false}),
    NameOf<ThrustCase>);

// The trail and the sound are read after a step has run, both when switching on and when switching
// off.
TEST_F(ArcadeTest, ThrustersOffHideTheTrailAndStopTheirSound) {
  ship().ThrustersOn();
  Step();
  ASSERT_TRUE(ship().Trail->activeSelf());
  EXPECT_TRUE(world.Get<engine::AudioSource>("Sound - Thrusters").isPlaying());
  ship().ThrustersOff();
  Step();
  EXPECT_FALSE(ship().Trail->activeSelf());
  EXPECT_FALSE(world.Get<engine::AudioSource>("Sound - Thrusters").isPlaying());
}

// Shots fired while the fire button is held for `frames` frames at `timeScale`.
int ShotsWhileHeld(float timeScale, int frames) {
  // Each call builds its own world, so the time scale and the log lines of one run cannot leak
  // into the next.
  GameWorld world;
  world.Load("ArcadeField");
  world.Frame();
  // Without gravity the ship does not fall and end its flight in the middle of the count.
  world.Get<engine::Rigidbody>("Player").SetUseGravity(false);
  world.time().SetTimeScale(timeScale);
  world.Get<PlayerController>("Player").StartFiring();
  int shots = 0;
  // Only lines logged after this mark are counted, so whatever loading the scene or StartFiring
  // itself logged is left out.
  const std::size_t before = world.logLines().size();
  world.Frames(frames);
  for (std::size_t i = before; i < world.logLines().size(); ++i) {
    // Shots are counted by their log line, so the count depends on this wording: changing the
    // message in the ship would make it 0.
    if (world.logLines()[i].find("FIRE FROM") != std::string::npos) ++shots;
  }
  return shots;
}

// Seven frames last about 117 ms and eight about 133 ms, so the gun fires on frames 8, 16 and so
// on up to 56, which makes 7 shots in 60 frames. The same count at time scales 0 and 0.25 shows
// that the interval is measured in unscaled time.
TEST(ArcadeGun, FiresEveryEighthFrameAtSixtyFramesOnTheWallClockWhateverTheGameTime) {
  // More than 125 ms between shots: at 1/60 s a frame, every eighth frame.
  EXPECT_EQ(ShotsWhileHeld(1.0f, 60), 7);
  EXPECT_EQ(ShotsWhileHeld(0.0f, 60), 7) << "a paused game does not stop the gun";
  EXPECT_EQ(ShotsWhileHeld(0.25f, 60), 7) << "nor does a slowed one slow it";
}

// Releasing the button only schedules the end. The checks at 0.45 s and 0.55 s enclose the half
// second, and the blaster sound has to last exactly as long as `firing` does.
TEST_F(ArcadeTest, ReleasingFireEndsTheFiringHalfASecondLater) {
  ship().StartFiring();
  ship().FinishFiring();
  world.Run(0.45);
  EXPECT_TRUE(ship().firing);
  EXPECT_TRUE(world.Get<engine::AudioSource>("Sound - Blasters").isPlaying());
  world.Run(0.1);
  EXPECT_FALSE(ship().firing);
  EXPECT_FALSE(world.Get<engine::AudioSource>("Sound - Blasters").isPlaying());
}

// The first release would end the firing at 0.5 s. The new press at 0.3 s has to cancel that
// pending end, and the run of 1.0 s goes well past it to prove so. The second release then counts
// its own half second from the start.
TEST_F(ArcadeTest, PressingFireAgainBeforeTheEndOfTheLastReleaseKeepsFiring) {
  ship().StartFiring();
  ship().FinishFiring();
  world.Run(0.3);
  ship().StartFiring();
  world.Run(1.0);
  EXPECT_TRUE(ship().firing) << "the button is still held";
  ship().FinishFiring();
  world.Run(0.6);
  EXPECT_FALSE(ship().firing);
}

// Checks what the shot gets at its start (position, velocity, destination) and then what drives it
// later. The ship drifts along z while it points along x, so the inherited velocity and the push
// can be told apart by axis.
TEST_F(ArcadeTest, AShotStartsAtTheMuzzleWithTheShipsVelocityAndIsPushedAlongTheHeading) {
  shipTransform().SetLocalRotation(engine::Euler(0.0f, 90.0f, 0.0f));  // heading +x
  body().SetVelocity(Vec3(0.0f, 0.0f, 10.0f));
  ship().Fire();
  auto shots = world.engine().world().FindAllWithTag("Projectile");
  ASSERT_EQ(shots.size(), 1u);
  engine::SceneObject& shot = *shots[0];
  const Vec3 muzzle = ship().ProjectileSource->transform().position();
  EXPECT_LT(engine::Distance(shot.transform().position(), muzzle), 1e-3f);
  EXPECT_LT(engine::Distance(shot.GetComponent<engine::Rigidbody>()->velocity(), Vec3(0.0f, 0.0f, 10.0f)), 1e-3f);
  // The destination lies 50 units from the muzzle along the heading, here +x.
  EXPECT_LT(engine::Distance(shot.GetComponent<Projectile>()->Destination, muzzle + Vec3(50.0f, 0.0f, 0.0f)), 1e-3f);
  // Whatever it was aimed at, the push is along the heading the ship had when the shot started.
  shot.GetComponent<Projectile>()->Destination = Vec3(0.0f, -100.0f, 0.0f);
  world.Run(0.1);
  // The ship turns away while the shot is in flight. Were the push read from the ship's current
  // heading, it would now go along z.
  shipTransform().SetLocalRotation(engine::Euler(0.0f, 0.0f, 0.0f));
  world.Run(0.4);
  const Vec3 v = shot.GetComponent<engine::Rigidbody>()->velocity();
  // The push shows up in x only. y stays 0 although the destination was moved far below, and z
  // keeps the 10 inherited from the ship.
  EXPECT_GT(v.x, 20.0f);
  EXPECT_NEAR(v.y, 0.0f, 1e-3f);
  EXPECT_NEAR(v.z, 10.0f, 1e-3f);
}

// --- The end of a flight ---------------------------------------------------------------------

enum class Death { Terrain, Mob, BelowTheWorld };

class ArcadeDeath : public ArcadeTest, public testing::WithParamInterface<Death> {};

// All three ways of dying must lead to the same end, so only the setup differs. The ship starts
// out thrusting and firing so that the test can see both being ended by the death.
TEST_P(ArcadeDeath, EndsTheFlightStoresTheResultsAndOpensTheGameOverPanel) {
  world.Get<GameManager>("Game Manager").Score = 13;
  ship().ThrustersOn();
  ship().StartFiring();
  Mob* mob = nullptr;
  switch (GetParam()) {
    case Death::Terrain:
      // The fixture switched gravity off, so it has to come back on, and the thrusters go off, for
      // the ship to fall onto the terrain.
      body().SetUseGravity(true);
      ship().ThrustersOff();
      break;
    case Death::Mob:
      mob = &SpawnMob(shipTransform().position() + Vec3(0.0f, 0.0f, 1.0f));
      break;
    case Death::BelowTheWorld:
      // The sand is switched off so that touching it cannot be what ends this flight.
      world.Object("Sand").SetActive(false);
      shipTransform().SetPosition(Vec3(0.0f, -100.5f, 0.0f));
      break;
  }
  // The loop stops at the first frame that finds the ship dead. The bound of 300 frames, about 5
  // seconds at 60 a second, turns a death that never comes into a failure instead of a hang.
  for (int i = 0; i < 300 && !ship().Dead; ++i) world.Frame();
  ASSERT_TRUE(ship().Dead);
  EXPECT_FALSE(ship().thrusters);
  EXPECT_FALSE(ship().Trail->activeSelf());
  EXPECT_TRUE(body().isKinematic);
  EXPECT_FALSE(world.Get<ChaseCam>("Main Camera").Following) << "the camera lets go of the ship";
  EXPECT_TRUE(world.Get<engine::AudioSource>("Sound - Crash").isPlaying());
  if (mob) {
    EXPECT_TRUE(mob->Stopped);
  }
  // The store starts without results, so after one game the total, the best and the average are
  // all the score itself, 13. The summary text further down relies on this as well.
  EXPECT_EQ(world.prefs().GetInt(keys::TotalGames), 1);
  EXPECT_EQ(world.prefs().GetInt(keys::TotalScore), 13);
  EXPECT_EQ(world.prefs().GetInt(keys::HighScore), 13);
  EXPECT_EQ(world.prefs().GetInt(keys::Credits), 2);

  // Dead, the ship ignores its controls and stops firing half a second after.
  ship().ThrustersOn();
  // The ship was already firing when it died, so `firing` is still true here. The call must not
  // renew it: 0.55 s later it has to be off.
  ship().StartFiring();
  EXPECT_FALSE(ship().thrusters);
  world.Run(0.55);
  EXPECT_FALSE(ship().firing);
  // The panel comes with a delay: still closed 0.55 s after the death was seen, open at 1.05 s.
  // Opening it also hides the flight's HUD.
  EXPECT_FALSE(world.Object("Game Over Panel").activeSelf());
  world.Run(0.5);
  EXPECT_TRUE(world.Object("Game Over Panel").activeSelf());
  EXPECT_FALSE(world.Object("Game HUD").activeSelf());
  EXPECT_EQ(world.Get<engine::Text>("Game Over Summary").text, "Score: 13\nBest: 13\nAverage: 13\n\nCredits earned: 2");
}

INSTANTIATE_TEST_SUITE_P(Ways, ArcadeDeath, testing::Values(Death::Terrain, Death::Mob, Death::BelowTheWorld),
                         [](const testing::TestParamInfo<Death>& death) {
                           switch (death.param) {
                             case Death::Terrain: return std::string("OnTheTerrain");
                             case Death::Mob: return std::string("OnAMob");
                             case Death::BelowTheWorld: return std::string("BelowTheWorld");
                           }
                           // Not reached for the values above, each of which returns from the
                           // switch. It gives the function a result on every path.
                           return std::string();
                         });

// A stored best, the score of the game that ends, and the best that must be stored afterwards,
// which is the larger of the two.
struct ResultsCase {
  const char* name;
  int storedBest;
  int score;
  int expectedBest;
};
void PrintTo(const ResultsCase& c, std::ostream* os) { *os << c.name; }

class ArcadeResults : public ArcadeTest, public testing::WithParamInterface<ResultsCase> {};

// Starting from 4 games and 40 points, a score of 12 must leave 5 games and 52 points. A game
// without any score still counts as a game. The results are read straight after Die with no frame
// between, so Die has to store them itself.
TEST_P(ArcadeResults, AddTheGameAndItsScoreAndKeepTheBest) {
  const ResultsCase& c = GetParam();
  world.prefs().SetInt(keys::TotalGames, 4);
  world.prefs().SetInt(keys::TotalScore, 40);
  world.prefs().SetInt(keys::HighScore, c.storedBest);
  world.Get<GameManager>("Game Manager").Score = c.score;
  ship().Die();
  ship().Die();  // a second contact in the same step counts no second game
  EXPECT_EQ(world.prefs().GetInt(keys::TotalGames), 5);
  EXPECT_EQ(world.prefs().GetInt(keys::TotalScore), 40 + c.score);
  EXPECT_EQ(world.prefs().GetInt(keys::HighScore), c.expectedBest);
}

INSTANTIATE_TEST_SUITE_P(Best, ArcadeResults,
                         testing::Values(ResultsCase{"Beaten", 10, 12, 12}, ResultsCase{"Equalled", 12, 12, 12},
                                         ResultsCase{"NotReached", 20, 12, 20}, ResultsCase{"NoScore", 0, 0, 0}),
                         NameOf<ResultsCase>);

// While the ship lives, the camera's position is the ship's plus a fixed offset. After Die the
// camera stays where it is and only turns.
TEST_F(ArcadeTest, TheCameraRidesAtItsOffsetUntilTheCrashThenTurnsToTheWreck) {
  engine::Transform& camera = world.Object("Main Camera").transform();
  const Vec3 offset = world.Get<ChaseCam>("Main Camera").Distance;
  shipTransform().SetPosition(Vec3(40.0f, 12.0f, 30.0f));
  world.Run(0.1);
  EXPECT_LT(engine::Distance(camera.position(), shipTransform().position() + offset), 1e-3f);
  const engine::Quat riding = camera.rotation();
  // No frame runs between this move and Die, so the camera never follows the ship to x = 70 and
  // has to look 30 units sideways to find it.
  shipTransform().SetPosition(Vec3(70.0f, 12.0f, 30.0f));  // the wreck off to one side
  ship().Die();
  world.Run(1.0);
  const Vec3 toWreck = engine::WithLength(shipTransform().position() - camera.position(), 1.0f);
  // A dot product above 0.999 between unit vectors means the camera points within about 2.6
  // degrees of the wreck. The next check makes sure it really had to turn for that.
  EXPECT_GT(glm::dot(camera.forward(), toWreck), 0.999f);
  EXPECT_GT(DegreesBetween(camera.rotation(), riding), 5.0f);
}

// D is held, so a living ship would turn by 5 * 10 = 50 degrees in these steps.
TEST_F(ArcadeTest, ThePhysicsStepDoesNothingOnceDead) {
  ship().Die();
  world.KeyDown(Key::D);
  world.Frame();
  const Quat before = shipTransform().rotation();
  Step(5);
  EXPECT_LT(DegreesBetween(shipTransform().rotation(), before), 1e-3f);
}

// Each step empties the label, so a text set between two steps lasts only until the next one.
TEST_F(ArcadeTest, TheDebugLabelShowsATextUntilTheNextStep) {
  ship().ShowDebugText("hello");
  EXPECT_EQ(world.Get<engine::Text>("Label Debug").text, "hello");
  Step();
  EXPECT_EQ(world.Get<engine::Text>("Label Debug").text, "");
}

TEST_F(ArcadeTest, StopHaltsTheShip) {
  body().SetVelocity(Vec3(3.0f, 4.0f, 5.0f));
  ship().Stop();
  EXPECT_EQ(body().velocity(), Vec3(0.0f));
}

}  // namespace
}  // namespace game::test
