// The time trial's ghost and splits: the run's poses between steps, the split text and colour,
// the ghost file and its refusals, a recorded flight flown back by the ghost step for step, the
// splits and the summary's delta against the best run, and no ghost where there is no run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/core/SaveKeys.h"
#include "game/gameplay/GhostDrone.h"
#include "game/gameplay/GhostRecorder.h"
#include "game/gameplay/GhostRunFile.h"
#include "game/gameplay/GhostRunSource.h"
#include "game/gameplay/SplitLabel.h"
#include "tests/game/gameplay/GameplayTestSupport.h"

namespace game::test {
namespace {

using engine::Vec3;
using testing::HasSubstr;

// Walks the tree depth first: an object's own components come before those of its children, and
// every call appends to the same list. The pointers belong to the scene objects, so they hold only
// as long as those objects live.
template <class T>
void CollectInTree(engine::SceneObject& object, std::vector<T*>& out) {
  for (T* c : object.GetComponents<T>()) out.push_back(c);
  for (engine::SceneObject* child : object.children()) CollectInTree(*child, out);
}
// Gives CollectInTree a fresh list and returns it, so a caller can check the parts of a nested
// model in one loop.
template <class T>
std::vector<T*> InTree(engine::SceneObject& object) {
  std::vector<T*> out;
  CollectInTree(object, out);
  return out;
}

GhostRun LineRun() {
  // Along x at 10 m/s, half a turn of yaw over the run, rotors spinning up.
  GhostRun run;
  run.level = "GoalCourse";
  run.drone = 2;
  run.step = 0.5;
  run.finalTime = 1.0;
  run.goalTimes = {0.25, 0.75};
  // The second leg also climbs, from 5 to 7, so that interpolation has to work on more than one
  // axis.
  run.poses = {{Vec3(0, 5, 0), engine::Euler(Vec3(0, 0, 0)), 1.0f},
               {Vec3(5, 5, 0), engine::Euler(Vec3(0, 90, 0)), 3.0f},
               {Vec3(10, 7, 0), engine::Euler(Vec3(0, 180, 0)), 5.0f}};
  return run;
}

TEST(GhostRunTrack, PosesBetweenStepsAreInterpolatedAndHeldAtTheEnds) {
  const GhostRun run = LineRun();
  const engine::Quat q0 = run.poses[0].rotation, q1 = run.poses[1].rotation, q2 = run.poses[2].rotation;
  // Times before the start and after the end must give the first and last pose unchanged. In
  // between, the pose is a blend of its two neighbours: at 0.875 s the fraction is (0.875 - 0.5) /
  // 0.5 = 0.75, giving x = 5 + 0.75 * 5 = 8.75, y = 5 + 0.75 * 2 = 6.5 and rotor speed 3 + 0.75 *
  // 2 = 4.5.
  struct Case {
    double at;
    Vec3 position;
    engine::Quat rotation;
    float rotor;
  } cases[] = {{-1.0, {0, 5, 0}, q0, 1},
               {0.0, {0, 5, 0}, q0, 1},
               {0.25, {2.5, 5, 0}, engine::Euler(0, 45, 0), 2},  // halfway: the blend is exact
               {0.5, {5, 5, 0}, q1, 3},
               {0.875, {8.75, 6.5, 0}, engine::Lerp(q1, q2, 0.75f), 4.5f},
               {1.0, {10, 7, 0}, q2, 5},
               {30.0, {10, 7, 0}, q2, 5}};
  EXPECT_DOUBLE_EQ(run.duration(), 1.0);
  for (const Case& c : cases) {
    const GhostPose pose = run.PoseAt(c.at);
    EXPECT_LT(engine::Distance(pose.position, c.position), 1e-4f) << c.at;
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped; a size near 1 means the two agree.
    EXPECT_GT(std::abs(glm::dot(pose.rotation, c.rotation)), 0.99999f) << c.at;
    EXPECT_NEAR(pose.rotorSpeed, c.rotor, 1e-4f) << c.at;
  }
  EXPECT_EQ(GhostRun{}.PoseAt(1.0).position, Vec3(0.0f)) << "no poses: nowhere in particular, no crash";
}

TEST(GhostSplits, TheSignTheTextAndTheSideFollowTheTimeBehindTheBestRun) {
  struct Case {
    double seconds;
    const char* text;
    Split::Side side;
  } cases[] = {{0.42, "+0.42", Split::Side::Behind},   {-0.42, "-0.42", Split::Side::Ahead},
               {0.0, "0.00", Split::Side::Level},      {0.004, "0.00", Split::Side::Level},
               {-0.004, "0.00", Split::Side::Level},   {0.006, "+0.01", Split::Side::Behind},
               {61.5, "+61.50", Split::Side::Behind},  {-3.07, "-3.07", Split::Side::Ahead},
               {std::nan(""), "0.00", Split::Side::Level}};
  for (const Case& c : cases) {
    const Split split = MakeSplit(c.seconds);
    EXPECT_EQ(split.text, c.text) << c.seconds;
    EXPECT_EQ(split.side, c.side) << c.seconds;
  }
}

// Compares with exact equality, not a tolerance, so the text has to carry enough digits for each
// number to read back as the same value. The rotations of LineRun put this to the test, as the
// quarter turn has components with no short decimal form.
TEST(GhostFile, ARunSurvivesItsFileExactly) {
  const GhostRun run = LineRun();
  const GhostFileResult back = ParseGhostRun(GhostRunText(run), "run.ghost");
  // Stops here on a refused file, since the lines below dereference the run.
  ASSERT_TRUE(back.run) << back.error;
  EXPECT_EQ(back.run->level, run.level);
  EXPECT_EQ(back.run->drone, run.drone);
  EXPECT_EQ(back.run->step, run.step);
  EXPECT_EQ(back.run->finalTime, run.finalTime);
  EXPECT_EQ(back.run->goalTimes, run.goalTimes);
  ASSERT_EQ(back.run->poses.size(), run.poses.size());
  for (std::size_t i = 0; i < run.poses.size(); ++i) {
    EXPECT_EQ(back.run->poses[i].position, run.poses[i].position) << i;
    EXPECT_EQ(back.run->poses[i].rotation, run.poses[i].rotation) << i;
    EXPECT_EQ(back.run->poses[i].rotorSpeed, run.poses[i].rotorSpeed) << i;
  }
}

TEST(GhostFile, ABadFileIsRefusedWithTheLineAndTheProblem) {
  const std::string head = "drone-ghost 1\nlevel Park\ndrone 1\nstep 0.02\ntime 3\n";
  const std::string pose = "pose 0 1 2 1 0 0 0 4\n";
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"", "g.ghost: empty (not a ghost file)"},
      {"level Park\n", "g.ghost:1: not a ghost file"},
      {"drone-ghost 2\n" + head.substr(14) + pose, "g.ghost:1: version 2 is newer than this game reads (1)"},
      {"drone-ghost x\n", "g.ghost:1: version 'x' is not a version number"},
      {head, "g.ghost: no 'pose' lines"},
      {"drone-ghost 1\nlevel Park\nstep 0.02\ntime 3\n" + pose, "g.ghost: no 'drone' line"},
      {head + "pose 0 nan 2 1 0 0 0 4\n", "g.ghost:6: pose y: "},
      {head + "pose 0 1e39 2 1 0 0 0 4\n", "g.ghost:6: pose y: "},
      {head + "pose 0 1 2 1 0 0 0\n", "g.ghost:6: 'pose' takes 8 values, not 7"},
      {head + "pose 0 1 2 2 0 0 0 4\n", "g.ghost:6: pose rotation has length 2"},
      {"drone-ghost 1\nlevel Park\ndrone 9\n", "g.ghost:3: drone '9' is not a drone model (0 to 7)"},
      {"drone-ghost 1\nstep 0\n", "g.ghost:2: step 0 is outside 0.001 to 1 s"},
      {"drone-ghost 1\ntime inf\n", "g.ghost:2: time 'inf' is not a finite number"},
      {"drone-ghost 1\ngoal -1\n", "g.ghost:2: goal -1 is before the start"},
      {"drone-ghost 1\ngoal 2\ngoal 1\n", "g.ghost:3: goal 1 comes before the goal above it"},
      {head + "goal 4\n" + pose, "g.ghost: a goal comes after the final time 3"},
      {head + "wind 3\n", "g.ghost:6: unknown line 'wind'"},
  };
  for (const Case& c : cases) {
    const GhostFileResult result = ParseGhostRun(c.text, "g.ghost");
    EXPECT_FALSE(result.run) << c.text;
    EXPECT_THAT(result.error, HasSubstr(c.message)) << c.text;
  }
  // The comment stands above the header, so the header need not be the first line of the text.
  EXPECT_TRUE(ParseGhostRun("# a comment\n" + head + pose, "g.ghost").run) << "comments and blank lines are fine";
}

// Fixture for games with a best run on offer. The tests call Offer before they start the level.
class GhostGame : public GameplayTest {
 protected:
  // GhostRuns is static and outlives the fixture; without the reset a run offered in one test
  // would still be there in the next.
  ~GhostGame() override { GameManager::GhostRuns.reset(); }
  // Takes the run by value and moves it into shared, constant storage, so a caller can go on
  // changing its own copy without touching the offered one.
  static void Offer(GhostRun run) {
    GameManager::GhostRuns = std::make_shared<OneGhostRun>(std::make_shared<const GhostRun>(std::move(run)));
  }
  GhostDrone& ghost() { return world.Get<GhostDrone>("Ghost Drone"); }
};

TEST_F(GhostGame, ThereIsNoGhostWithoutARunForTheLevelOrOutsideATimeTrial) {
  // One condition fails in each row: no run at all, a run for another level, then the right run in
  // each of three modes that have no ghost.
  struct Case {
    bool offered;
    const char* level;
    GameMode mode;
  } cases[] = {{false, "", GameMode::TIMETRIAL},
               {true, "Park", GameMode::TIMETRIAL},
               {true, "GoalCourse", GameMode::CIRCUIT},
               {true, "GoalCourse", GameMode::RANDOM},
               {true, "GoalCourse", GameMode::FREE}};
  for (const Case& c : cases) {
    // Clears what the previous row offered, so that a row without a run really starts with none.
    GameManager::GhostRuns.reset();
    if (c.offered) {
      GhostRun run = LineRun();
      run.level = c.level;
      Offer(run);
    }
    Start(c.mode);
    world.Run(0.5);
    EXPECT_FALSE(ghost().flying()) << c.level << " " << static_cast<int>(c.mode);
    EXPECT_TRUE(world.Object("Ghost Drone").children().empty()) << "no model drawn";
    EXPECT_FALSE(manager().bestRun);
  }
  // The same run in its own level's time trial does fly.
  Offer(LineRun());
  Start(GameMode::TIMETRIAL);
  EXPECT_TRUE(ghost().flying());
}

TEST_F(GhostGame, TheGhostIsTheRunsDroneSeeThroughWithNothingToHitAndItFollowsTheTrack) {
  Offer(LineRun());
  Start(GameMode::TIMETRIAL);
  engine::SceneObject* model = ghost().model();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->name(), "Electrix") << "drone 2 of the run, whatever the player flies";
  EXPECT_NE(model->tag(), "Player") << "goals must not count it";
  // Counted so that the checks in the loop cannot pass merely because the model had no renderers
  // to look at.
  int renderers = 0;
  for (engine::MeshRenderer* r : InTree<engine::MeshRenderer>(*model)) {
    ++renderers;
    EXPECT_TRUE(r->drawnMaterial()->transparent);
    EXPECT_LE(r->drawnMaterial()->colour.a, ghost().opacity + 1e-4f);
  }
  EXPECT_GT(renderers, 5);
  for (engine::Collider* c : InTree<engine::Collider>(*model)) EXPECT_FALSE(c->enabled());
  const GhostRun run = LineRun();
  for (int frame = 0; frame < 90; ++frame) {
    world.Frame();
    // The expected place is taken at the ghost's own time, so the check does not depend on how
    // long a frame is. The 90 frames run past the end of the one-second track, which also covers
    // the hold at the last pose.
    const double at = ghost().seconds();
    EXPECT_LT(engine::Distance(world.Object("Ghost Drone").transform().position(), run.PoseAt(at).position), 1e-4f)
        << at;
  }
  EXPECT_DOUBLE_EQ(ghost().seconds(), 1.0) << "held at the end of its track";
  EXPECT_LT(engine::Distance(world.Object("Ghost Drone").transform().position(), Vec3(10, 7, 0)), 1e-4f);
}

// Adds a repeatable flight and access to what was recorded. The tests depend on the same inputs
// giving the same flight in two separate worlds.
class GhostFlight : public GhostGame {
 protected:
  // Climbs and pitches for a second, then flies the four goals half a second apart: the same
  // calls give the same flight.
  void Fly(std::vector<std::string>* splits = nullptr, std::vector<engine::Colour>* colours = nullptr) {
    Fly(world, splits, colours);
  }
  // The lists are optional; a caller that only wants the recording passes neither. The drone is
  // set down on each goal instead of being steered there, and the split is read 30 frames later,
  // while it is still showing.
  void Fly(GameWorld& world, std::vector<std::string>* splits = nullptr, std::vector<engine::Colour>* colours = nullptr) {
    world.HoldAxis("Vertical", 1.0f);
    world.HoldAxis("RightVertical", 0.6f);
    world.Run(1.0);
    world.HoldAxis("Vertical", 0.0f);
    world.HoldAxis("RightVertical", 0.0f);
    for (int goal = 0; goal < 4; ++goal) {
      world.Run(0.5);
      world.Object("Drone").transform().SetPosition(Goal(world));
      for (int frame = 0; frame < 30; ++frame) world.Frame();
      if (splits) splits->push_back(world.Get<engine::Text>("Split Time").text);
      if (colours) colours->push_back(world.Get<engine::Text>("Split Time").colour);
    }
  }
  // Returns the first goal not already marked for destruction. A goal just flown through can still
  // be found by its tag, and without the check the drone would be sent back to it.
  static Vec3 Goal(GameWorld& world) {
    for (engine::SceneObject* o : world.engine().world().FindAllWithTag("Goal")) {
      if (!o->destroyPending()) return o->transform().position();
    }
    // Records the failure and carries on, because the fatal assertions of GoogleTest cannot be
    // used in a function that returns a value.
    ADD_FAILURE() << "no goal";
    return Vec3(0.0f);
  }
  GhostRun Recorded() { return Recorded(world); }
  // Returns a copy, so the run can be used after the world has moved on. If no run was finished
  // the test fails, but an empty run comes back instead of a null pointer being followed.
  GhostRun Recorded(GameWorld& world) {
    const auto& run = world.Get<GhostRecorder>("Drone").finishedRun();
    EXPECT_TRUE(run);
    return run ? *run : GhostRun{};
  }
};

TEST_F(GhostFlight, ARecordedTrialFlownBackMatchesTheFlightStepForStep) {
  Start(GameMode::TIMETRIAL);
  // One position per frame, so the index matches the frame number when the flight is repeated
  // below.
  std::vector<Vec3> flown;
  world.HoldAxis("Vertical", 1.0f);
  world.HoldAxis("RightVertical", 0.6f);
  for (int frame = 0; frame < 60; ++frame) {
    world.Frame();
    flown.push_back(world.Object("Drone").transform().position());
  }
  world.HoldAxis("Vertical", 0.0f);
  world.HoldAxis("RightVertical", 0.0f);
  for (int goal = 0; goal < 4; ++goal) FlyThroughCurrentGoal();
  const GhostRun run = Recorded();
  EXPECT_EQ(run.level, "GoalCourse");
  EXPECT_EQ(run.goalTimes.size(), 4u);
  EXPECT_EQ(run.finalTime, run.goalTimes.back());
  EXPECT_NEAR(run.duration(), run.finalTime, 0.05) << "a pose every step up to the finish";
  EXPECT_GT(run.poses[50].position.y, run.poses[0].position.y + 1.0f) << "it climbed";

  GameWorld again;
  // Must come before the level is loaded, as in the other tests. The run passes through the static
  // GhostRuns, which is how a second world gets to see it.
  Offer(run);
  again.prefs().SetInt(keys::GameType, static_cast<std::int32_t>(GameMode::TIMETRIAL));
  again.Load("GoalCourse");
  again.Frame();
  again.HoldAxis("Vertical", 1.0f);
  again.HoldAxis("RightVertical", 0.6f);
  auto& ghostDrone = again.Get<GhostDrone>("Ghost Drone");
  ASSERT_TRUE(ghostDrone.flying());
  // Up to the frames before the first goal: the test moves the drone there outside the steps, and
  // the pose after a step is the pose the next step begins with, so the ghost shows such a jump
  // up to a frame early.
  for (int frame = 0; frame < 56; ++frame) {
    again.Frame();
    EXPECT_LT(engine::Distance(again.Object("Ghost Drone").transform().position(), flown[frame]), 1e-4f)
        << "frame " << frame;
    EXPECT_LT(engine::Distance(again.Object("Drone").transform().position(), flown[frame]), 1e-4f)
        << "the same flight again, frame " << frame;
  }
}

TEST_F(GhostFlight, EachGoalShowsTheSplitAndTheSummaryTheFinalDelta) {
  // A best run one second faster to the first goal, one slower to the second, level at the
  // third (its own time), and faster at the finish.
  GameWorld first;
  first.prefs().SetInt(keys::GameType, static_cast<std::int32_t>(GameMode::TIMETRIAL));
  first.Load("GoalCourse");
  first.Frame();
  Fly(first);
  const GhostRun own = Recorded(first);
  ASSERT_EQ(own.goalTimes.size(), 4u);

  GhostRun best = own;
  // The second flight repeats the first, so each split is the shift with its sign turned round:
  // own - (own - 1.0) gives "+1.00" and own - (own + 1.0) gives "-1.00". The run is handed over in
  // memory, so the goal order that ParseGhostRun insists on is not checked here.
  best.goalTimes = {own.goalTimes[0] - 1.0, own.goalTimes[1] + 1.0, own.goalTimes[2], own.goalTimes[3] - 0.5};
  // Kept equal to the last goal time, as in a recorded run; the summary's +0.50 comes from this
  // half second.
  best.finalTime = best.goalTimes[3];
  Offer(best);
  std::vector<std::string> splits;
  std::vector<engine::Colour> colours;
  Start(GameMode::TIMETRIAL);
  Fly(&splits, &colours);
  ASSERT_EQ(splits.size(), 4u);
  const auto& label = world.Get<SplitLabel>("Split Time");
  EXPECT_EQ(splits[0], "+1.00");
  EXPECT_EQ(colours[0], label.behindColour);
  EXPECT_EQ(splits[1], "-1.00");
  EXPECT_EQ(colours[1], label.aheadColour);
  EXPECT_EQ(splits[2], "0.00") << "the same flight as the best run's to the third goal";
  EXPECT_EQ(colours[2], label.levelColour);
  EXPECT_EQ(Text("Game Over Split"), "Against the best run: +0.50");
  EXPECT_EQ(world.Get<engine::Text>("Game Over Split").colour, label.behindColour);
  ASSERT_TRUE(manager().FinalDeltaToBestRun());
  EXPECT_NEAR(*manager().FinalDeltaToBestRun(), 0.5, 1e-9);
}
TEST_F(GhostFlight, TheSplitClearsAfterACoupleOfSecondsAndATrialWithoutARunShowsNone) {
  GhostRun best = LineRun();
  // With best times of zero, any real passing time is behind, so the split is sure to start with a
  // plus.
  best.goalTimes = {0.0, 0.0, 0.0, 0.0};
  best.finalTime = 0.0;
  Offer(best);
  Start(GameMode::TIMETRIAL);
  world.Run(0.5);
  FlyThroughCurrentGoal();
  EXPECT_THAT(Text("Split Time"), testing::StartsWith("+"));
  // Brackets the time the split stays up: still there after 1.8 s, gone after 2.4 s.
  world.Run(1.8);
  EXPECT_FALSE(Text("Split Time").empty()) << "still showing";
  world.Run(0.6);
  EXPECT_EQ(Text("Split Time"), "");

  // Starts again in the same world without a run, to show that nothing of the earlier comparison
  // is left over.
  GameManager::GhostRuns.reset();
  Start(GameMode::TIMETRIAL);
  for (int goal = 0; goal < 4; ++goal) {
    FlyThroughCurrentGoal();
    EXPECT_EQ(Text("Split Time"), "") << goal;
  }
  EXPECT_EQ(Text("Game Over Split"), "");
  EXPECT_FALSE(manager().FinalDeltaToBestRun());
}

}  // namespace
}  // namespace game::test
