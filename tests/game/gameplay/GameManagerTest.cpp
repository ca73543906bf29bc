// The game manager: modes, the circuit order, random goals, the clock, scores into credits and
// the stored results, the tutorial and the stored quality.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/animation/AnimationPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "game/core/SaveKeys.h"
#include "tests/game/gameplay/GameplayTestSupport.h"

namespace game::test {
namespace {

using engine::Vec3;
using testing::ElementsAre;

// Plays whole games on the goal course and checks what they leave behind: stored preferences,
// label texts, log lines and the manager's own fields. The mode reaches the game through the
// preferences, so they are set before the course loads, and the first frame after loading starts
// the game. Tests that must change the scene between those two steps load it by hand instead of
// calling Start. Tests that need several games in a row build a GameWorld for each, sharing a
// preferences file where results have to carry over.
std::vector<std::string> StoredKeys(GameWorld& world) {
  std::vector<std::string> names;
  for (const auto& entry : world.prefs().Entries()) names.push_back(entry.key);
  return names;
}

std::int32_t Pref(GameWorld& world, std::string_view key) { return world.prefs().GetInt(key); }

bool Near(Vec3 a, Vec3 b) { return engine::Distance(a, b) < 1e-3f; }

using GameManagerTest = GameplayTest;

TEST_F(GameManagerTest, FreeFlightHasNoGoalsNoClockAndStoresOnlyTheGameCount) {
  Start(GameMode::FREE);
  world.Run(3.0);
  EXPECT_TRUE(Goals().empty());
  EXPECT_FALSE(world.Object("Label Time").activeSelf());
  EXPECT_FALSE(world.Object("Score").activeSelf()) << "nothing to score";
  // The list is exact, so one more stored key fails the test. "GameType" is there because Start
  // stores it, not because the game was played.
  EXPECT_THAT(StoredKeys(world), ElementsAre("GameType", "NumGamesAll"));
  EXPECT_EQ(Pref(world, keys::NumGamesAll), 1);
  EXPECT_FALSE(world.Logged("GAME OVER"));
}

TEST_F(GameManagerTest, EveryGameCountsInTheGamesOfAllModes) {
  world.prefs().SetInt(keys::NumGamesAll, 41);
  Start(GameMode::TIMETRIAL);
  // Nothing ends this game: the count goes up when a game starts, not when it finishes.
  EXPECT_EQ(Pref(world, keys::NumGamesAll), 42);
}

TEST_F(GameManagerTest, TheCircuitRunsThroughTheSpawnPointsInNameOrderAndStartsAgain) {
  // Only three of the four spawn points are active, so five goals are enough to see the wrap: 1,
  // 2, 3, 1, 2.
  Start(GameMode::CIRCUIT, 3);
  const Vec3 spawn1(0, 10, 40), spawn2(40, 12, 40), spawn3(40, 8, -30);
  std::vector<Vec3> flown;
  for (int i = 0; i < 5; ++i) flown.push_back(FlyThroughCurrentGoal());
  ASSERT_EQ(flown.size(), 5u);
  const Vec3 expected[] = {spawn1, spawn2, spawn3, spawn1, spawn2};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(Near(flown[i], expected[i])) << "goal " << i;
  // Each goal takes its spawn point's rotation.
  ASSERT_EQ(Goals().size(), 1u);
  // Five goals are gone, so the one now in the scene is the sixth, which is spawn point 3 on the
  // second lap.
  EXPECT_NEAR(Goals().front()->transform().eulerAngles().y, 180.0f, 1e-3f) << "the third spawn point's heading";
  EXPECT_EQ(manager().Score, 5 * 25) << "every goal flown at once keeps its bonus";
}

TEST_F(GameManagerTest, RandomGoalsNeverAppearTwiceInARowAtOnePlace) {
  Start(GameMode::RANDOM);
  GameManager& game = manager();
  // The goal placed at the start counts too, so the first draw is compared with it.
  std::vector<Vec3> places = {game.lastGoalLoc};
  for (int i = 0; i < 60; ++i) {
    game.SpawnGoal();
    places.push_back(game.lastGoalLoc);
  }
  std::set<std::tuple<float, float, float>> distinct;
  for (std::size_t i = 0; i < places.size(); ++i) {
    EXPECT_GT(engine::Distance(places[i], Vec3(0.0f)), 1.0f) << "never at the origin";
    if (i > 0) {
      EXPECT_FALSE(Near(places[i], places[i - 1])) << "draw " << i;
    }
    distinct.insert({places[i].x, places[i].y, places[i].z});
  }
  // The set compares coordinates exactly, so four entries also means that a spawn point gives the
  // very same position each time it is drawn. 61 places are collected, enough that a missing one
  // would hardly be chance.
  EXPECT_EQ(distinct.size(), 4u) << "all four spawn points come up";
}

TEST_F(GameManagerTest, RandomGoalsWithNowhereNewToGoSayWhyInsteadOfHanging) {
  world.prefs().SetInt(keys::GameType, static_cast<std::int32_t>(GameMode::RANDOM));
  world.Load("GoalCourse");
  // The points go off after loading and before the first frame, because that frame places the
  // first goal.
  world.Object("Goal Spawn 2").SetActive(false);
  world.Object("Goal Spawn 3").SetActive(false);
  world.Object("Goal Spawn 4").SetActive(false);
  world.Frame();
  EXPECT_EQ(Goals().size(), 1u) << "the only place is fine once";
  // The one active point is also the last place used, so no draw can succeed and redrawing until
  // the place differs would never return. The count stays at 1 because the first goal is still
  // there and no second one joins it.
  manager().SpawnGoal();
  EXPECT_EQ(Goals().size(), 1u) << "but not twice in a row";
  EXPECT_TRUE(world.Logged("random goals need two spawn points"));
}

TEST_F(GameManagerTest, AGapInTheSpawnPointNumbersIsReportedAndTheCircuitStartsAgain) {
  world.prefs().SetInt(keys::GameType, static_cast<std::int32_t>(GameMode::CIRCUIT));
  world.Load("GoalCourse");
  // Renamed, not switched off: the object stays in the scene but the lookup by number misses it.
  // Points 3 and 4 still exist, yet the circuit does not skip ahead to them.
  world.Object("Goal Spawn 2").SetName("Goal Spawn Two");
  world.Frame();
  const Vec3 first = FlyThroughCurrentGoal();
  EXPECT_TRUE(Near(first, Vec3(0, 10, 40)));
  EXPECT_TRUE(world.Logged("has no \"Goal Spawn 2\""));
  ASSERT_EQ(Goals().size(), 1u);
  EXPECT_TRUE(Near(Goals().front()->transform().position(), Vec3(0, 10, 40))) << "back to the first";
}

TEST_F(GameManagerTest, TheCountdownTicksOnceASecondTurnsRedFromTenAndEndsAtZero) {
  Start(GameMode::CIRCUIT);
  EXPECT_EQ(Text("Label Time"), "5:00");
  // The checks stay clear of whole seconds: 0.95 s is before the first tick and 1.05 s after it,
  // so a frame's rounding cannot decide the result.
  world.Run(0.95);
  EXPECT_EQ(Text("Label Time"), "5:00") << "not yet a second";
  world.Run(0.1);
  EXPECT_EQ(Text("Label Time"), "4:59");
  EXPECT_EQ(manager().SecondsLeft, 299);

  // The label is not redrawn by this; the next tick, at 2 s, takes 12 to 11 and writes it.
  manager().SecondsLeft = 12;
  world.Run(1.0);
  EXPECT_EQ(Text("Label Time"), "0:11");
  // Red and white both have full red, so the green channel is what tells them apart.
  EXPECT_NE(world.Get<engine::Text>("Label Time").colour.g, 0.0f) << "still white at 11";
  world.Run(1.0);
  EXPECT_EQ(Text("Label Time"), "0:10");
  const engine::Colour red{1, 0, 0, 1};
  EXPECT_EQ(world.Get<engine::Text>("Label Time").colour, red);

  EXPECT_FALSE(world.Logged("GAME OVER"));
  world.Run(10.0);
  EXPECT_EQ(Text("Label Time"), "0:00");
  EXPECT_TRUE(world.Logged("GAME OVER"));
  EXPECT_TRUE(drone().Dead);
  // A clock still ticking would reach -3 here.
  world.Run(3.0);
  EXPECT_EQ(manager().SecondsLeft, 0) << "the clock stands still for good";
}

TEST_F(GameManagerTest, PausingStopsTheClockAndResumingGoesOnFromTheSameSecond) {
  Start(GameMode::TIMETRIAL);
  // A time trial counts up from 0 in the same field, so 2.05 s of play gives two ticks.
  world.Run(2.05);
  EXPECT_EQ(manager().SecondsLeft, 2);
  ui().TogglePause();
  world.Run(5.0);
  EXPECT_EQ(manager().SecondsLeft, 2);
  EXPECT_EQ(Text("Label Time"), "0:02");
  ui().TogglePause();
  // Play time is now 3.05 s, the five paused seconds left out, so exactly one more tick is due.
  world.Run(1.0);
  EXPECT_EQ(manager().SecondsLeft, 3);
}

TEST_F(GameManagerTest, ScoresBecomeCreditsByWholeSixes) {
  // The score is divided by six and the remainder dropped: 250 gives 41 with 4 left over, 59 gives
  // 9 with 5 left over, and 5 gives nothing.
  struct Case {
    std::int32_t score, credits;
  } cases[] = {{9, 1}, {5, 0}, {250, 41}, {59, 9}};
  for (const Case& c : cases) {
    GameWorld game;
    game.prefs().SetInt(keys::GameType, static_cast<std::int32_t>(GameMode::CIRCUIT));
    game.prefs().SetInt(keys::Credits, 100);
    game.Load("GoalCourse");
    game.Frame();
    auto& manager = game.Get<GameManager>("Game Manager");
    manager.Score = c.score;
    manager.TimeUp();
    // The earned credits are added to the 100 already stored.
    EXPECT_EQ(game.prefs().GetInt(keys::Credits), 100 + c.credits) << c.score;
  }
}

TEST_F(GameManagerTest, ACountdownGameStoresItsCountTotalAndABetterBestOnly) {
  // The digit in these keys is the mode's number, 2 for random goals, so each mode keeps its own
  // results.
  world.prefs().SetInt("HighScore2", 37);
  world.prefs().SetInt("TotalScore2", 100);
  world.prefs().SetInt("NumGames2", 3);
  Start(GameMode::RANDOM);
  manager().Score = 37;
  manager().TimeUp();
  EXPECT_EQ(Pref(world, "HighScore2"), 37) << "a tie keeps the best";
  EXPECT_EQ(Pref(world, "TotalScore2"), 137);
  EXPECT_EQ(Pref(world, "NumGames2"), 4);
  EXPECT_FALSE(world.prefs().HasKey("NumGames1")) << "other modes untouched";

  // The second world reads the same file, so the results must be written out before it opens.
  world.prefs().Flush();
  GameWorld again(world.prefsFile());
  again.prefs().SetInt(keys::GameType, static_cast<std::int32_t>(GameMode::RANDOM));
  again.Load("GoalCourse");
  again.Frame();
  again.Get<GameManager>("Game Manager").Score = 38;
  again.Get<GameManager>("Game Manager").TimeUp();
  EXPECT_EQ(again.prefs().GetInt("HighScore2"), 38);
}

TEST_F(GameManagerTest, TheEndStopsTheDroneItsRotorsAndItsHumAndShowsTheResults) {
  Start(GameMode::CIRCUIT);
  // Time is stopped first to show that the end of a game sets it running again.
  world.time().SetTimeScale(0.0f);
  manager().TimeUp();
  EXPECT_FLOAT_EQ(world.time().timeScale(), 1.0f);
  EXPECT_TRUE(drone().Dead);
  // The animation and the sound sit on the drone's model, not on the drone itself.
  engine::SceneObject* model = drone().DroneModel.get();
  ASSERT_NE(model, nullptr);
  EXPECT_FALSE(model->GetComponent<engine::AnimationPlayer>()->enabled());
  EXPECT_FALSE(model->GetComponent<engine::AudioSource>()->enabled());
  EXPECT_TRUE(world.Object("Game Over Panel").activeSelf());
  EXPECT_FALSE(world.Object("Game HUD").activeSelf());
}

TEST_F(GameManagerTest, ATimeTrialCountsDownTheGoalsLeftAndEndsAtTheLast) {
  Start(GameMode::TIMETRIAL);
  EXPECT_EQ(Text("Label Time"), "0:00");
  FlyThroughCurrentGoal();
  EXPECT_EQ(Text("HUD Message"), "3 Reamining");
  // Lets the clock tick, so the time stored as the best is not just its starting 0.
  world.Run(1.0);
  FlyThroughCurrentGoal();
  FlyThroughCurrentGoal();
  EXPECT_FALSE(drone().Dead);
  FlyThroughCurrentGoal();
  EXPECT_EQ(Text("HUD Message"), "0 Reamining");
  EXPECT_TRUE(drone().Dead);
  EXPECT_TRUE(Goals().empty()) << "no goal after the last";
  EXPECT_EQ(manager().goalsFlown, 4);
  EXPECT_EQ(manager().Score, 100);
  // With no time stored yet, the first finished trial counts as a best.
  EXPECT_TRUE(world.Logged("HIGH SCORE"));
  // SecondsLeft holds the time used in this mode, and that, not the score, is what gets stored.
  EXPECT_EQ(Pref(world, "HighScore3"), manager().SecondsLeft);
  EXPECT_EQ(Pref(world, "NumGames3"), 1);
  EXPECT_EQ(Pref(world, keys::Credits), 100 / 6);
}

TEST_F(GameManagerTest, ALaterTimeTrialIsABestOnlyWhenStrictlyFaster) {
  // Only the path is taken from the fixture's world; the four runs below share the file, so each
  // meets the best and total left by those before it.
  const std::filesystem::path prefs = world.prefsFile();
  struct Run {
    std::int32_t seconds;
    std::int32_t best;
    // A first time, a tie, a slower run and a faster one. The totals grow 95, 190, 310, 400.
    bool announced;
  } runs[] = {{95, 95, true}, {95, 95, false}, {120, 95, false}, {90, 90, true}};
  std::int32_t total = 0;
  for (const Run& run : runs) {
    GameWorld game(prefs);
    game.prefs().SetInt(keys::GameType, static_cast<std::int32_t>(GameMode::TIMETRIAL));
    game.Load("GoalCourse");
    game.Frame();
    auto& manager = game.Get<GameManager>("Game Manager");
    manager.SecondsLeft = run.seconds;
    // Keeps the clock from moving off the seconds just set.
    manager.CancelScheduled("Tick");
    // Four scores stand for the course's four goals; the fourth ends the trial and stores its
    // time.
    for (int i = 0; i < 4; ++i) manager.AddScore(10);
    total += run.seconds;
    EXPECT_EQ(game.prefs().GetInt("HighScore3"), run.best) << run.seconds;
    EXPECT_EQ(game.Logged("HIGH SCORE"), run.announced) << run.seconds;
    EXPECT_EQ(game.prefs().GetInt("TotalScore3"), total) << "every run adds its time";
    game.prefs().Flush();
  }
}

TEST_F(GameManagerTest, TheTutorialShowsItsFourLinesThreeSecondsApart) {
  Start(GameMode::FREE);
  manager().Tutorial();
  EXPECT_EQ(Text("HUD Message"), "THROTTLE: SPACE");
  // 2.9 s and then 3.1 s lie on either side of the first change; the later checks, at 6.1 s and
  // 9.1 s, keep the same 0.1 s margin.
  world.Run(2.9);
  EXPECT_EQ(Text("HUD Message"), "THROTTLE: SPACE");
  world.Run(0.2);
  EXPECT_EQ(Text("HUD Message"), "PITCH: W/S");
  world.Run(3.0);
  EXPECT_EQ(Text("HUD Message"), "ROLL: Q/E");
  world.Run(3.0);
  EXPECT_EQ(Text("HUD Message"), "YAW: A/D");
}

TEST_F(GameManagerTest, TheTutorialNamesTheKeysThePlayerBound) {
  // A binding takes two entries, a flag that the key was chosen and the key's code. Roll right is
  // left alone, so its half of the line keeps the default E.
  world.prefs().SetInt("CustomKeyRollLeft", 1);
  world.prefs().SetInt("KeyRollLeft", 122);  // Z
  world.prefs().SetInt("CustomKeyThrustUp", 1);
  world.prefs().SetInt("KeyThrustUp", 306);  // LeftControl
  Start(GameMode::FREE);
  manager().Tutorial();
  EXPECT_EQ(Text("HUD Message"), "THROTTLE: LEFT CTRL");
  world.Run(6.1);
  EXPECT_EQ(Text("HUD Message"), "ROLL: Z/E");
}

TEST_F(GameManagerTest, AStoredGameTypeThatIsNoModeFliesFree) {
  // Loaded by hand, since Start would store a mode of its own over this value.
  world.prefs().SetInt(keys::GameType, 9);
  world.Load("GoalCourse");
  world.Frame();
  EXPECT_EQ(manager().CurrentGameMode, GameMode::FREE);
  EXPECT_TRUE(world.Logged("\"GameType\" 9 is not a game mode"));
  EXPECT_TRUE(Goals().empty());
}

TEST_F(GameManagerTest, TheStoredQualityLevelIsAppliedAndDecidesPostProcessing) {
  // Post-processing is off at levels 0 and 1 and on from 2. A stored 99 comes down to 4, and
  // without the custom flag the stored 0 is ignored in favour of level 2.
  struct Case {
    std::int32_t custom, level;
    int expectedLevel;
    bool post;
  } cases[] = {{1, 0, 0, false}, {1, 1, 1, false}, {1, 3, 3, true}, {1, 99, 4, true},
               {0, 0, 2, true} /* not chosen: the default level, whatever is stored */};
  for (const Case& c : cases) {
    GameWorld game;
    game.prefs().SetInt(keys::CustomQuality, c.custom);
    game.prefs().SetInt(keys::QualityLevel, c.level);
    game.Load("GoalCourse");
    game.Frame();
    EXPECT_EQ(game.engine().renderer().qualityLevel(), c.expectedLevel) << c.level;
    EXPECT_EQ(game.Get<engine::PostProcessVolume>("Chase Camera").enabled(), c.post) << c.level;
    EXPECT_EQ(game.Get<engine::PostProcessVolume>("FPV Camera").enabled(), c.post) << c.level;
  }
}

}  // namespace
}  // namespace game::test
