// The animation player on a live world: transform tracks following the playhead under each wrap
// mode, rotor spin at rate x speed, holding at speed 0 and at time scale 0, clip states by name,
// several clips at once, and which clip plays at start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationPlayer.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace engine::test {
namespace {

// Rises from y = 0 to y = 4 over one second.
std::string Rise(std::string_view wrap) {
  // Keys are linear when no interpolation is named, so the height is 4 times the clip time: 0.25 s
  // gives 1, 0.75 s gives 3.
  return fmt::format(R"(
length = 1
wrap = "{}"
[[track]]
property = "localPosition"
  [[track.key]]
  time = 0
  value = [0, 0, 0]
  [[track.key]]
  time = 1
  value = [0, 4, 0]
)",
                     wrap);
}

// The target is a child by name, so each test that runs frames with this clip first creates a
// "Rotor1" under the animated object. The clip gives a rate instead of keys, and no length.
constexpr const char* kSpin = R"(
wrap = "loop"
[[track]]
target = "Rotor1"
spin = [0, 720, 0]
)";

class AnimationPlayerTest : public ::testing::Test {
 protected:
  // Adds a player and fills it before any frame has run, because the start clip is chosen only
  // when the player starts. By default that is the first clip in the list, so the order of clips
  // matters to callers; an empty name starts none.
  AnimationPlayer* PlayerOn(SceneObject* object, std::vector<std::shared_ptr<AnimationClip>> clips,
                            std::string playOnStart = AnimationPlayer::kFirstClip) {
    auto* player = object->AddComponent<AnimationPlayer>();
    player->clips = std::move(clips);
    player->playOnStart = std::move(playOnStart);
    return player;
  }
  float Height(SceneObject* o) const { return o->transform().localPosition().y; }

  AnimationWorld w;
};

TEST_F(AnimationPlayerTest, KeyedTracksFollowThePlayheadFrameByFrame) {
  SceneObject* drone = w.Create("Drone");
  auto clip = w.Clip("Pulse", R"(
length = 1
wrap = "loop"
[[track]]
property = "localPosition"
  [[track.key]]
  time = 0
  value = [0, 0, 0]
  [[track.key]]
  time = 1
  value = [0, 2, 0]
[[track]]
property = "localScale"
interpolation = "step"
  [[track.key]]
  time = 0
  value = [1, 1, 1]
  [[track.key]]
  time = 0.5
  value = [2, 2, 2]
)");
  PlayerOn(drone, {clip});
  // Frame counts are running totals and must rise from row to row. Five frames are 1.25 s, which
  // wraps to 0.25 s: height 0.5 and scale back to 1. At two frames the playhead is exactly on the
  // 0.5 s step key, which already counts.
  const struct {
    int frames;  // of 0.25 s, in total
    float height;
    float scale;
  } expected[] = {
      {1, 0.5f, 1.0f}, {2, 1.0f, 2.0f}, {3, 1.5f, 2.0f}, {5, 0.5f, 1.0f}, {7, 1.5f, 2.0f}};
  int done = 0;
  for (const auto& e : expected) {
    // Runs only the frames still missing since the last row, for example 2 to get from 3 to 5, so
    // one playback serves the whole table.
    w.Frames(e.frames - done, 0.25);
    done = e.frames;
    EXPECT_NEAR(Height(drone), e.height, 1e-5f) << "after " << done << " frames";
    EXPECT_TRUE(VecNear(drone->transform().localScale(), Vec3(e.scale)))
        << "after " << done << " frames";
  }
}

// Expected heights of the Rise clip after 6 and 7 frames of 0.25 s, both past its 1 s length, and
// whether it still counts as playing then.
struct WrapPlayCase {
  const char* wrap;
  float heightAt1_5;
  float heightAt1_75;
  bool playingAfter;
};

class AnimationPlayerWrap : public AnimationPlayerTest,
                            public ::testing::WithParamInterface<WrapPlayCase> {};

TEST_P(AnimationPlayerWrap, RunsPastTheEndAsTheClipSays) {
  const WrapPlayCase& c = GetParam();
  SceneObject* drone = w.Create("Drone");
  AnimationPlayer* player = PlayerOn(drone, {w.Clip("Rise", Rise(c.wrap))});
  w.Frames(6, 0.25);
  EXPECT_NEAR(Height(drone), c.heightAt1_5, 1e-5f);
  // One more frame tells loop from pingPong: both stand at 2 after 1.5 s, but loop climbs to 3
  // while pingPong falls to 1.
  w.Frame(0.25);
  EXPECT_NEAR(Height(drone), c.heightAt1_75, 1e-5f);
  EXPECT_EQ(player->IsPlaying("Rise"), c.playingAfter);
}

// "once" and "clampForever" hold the same height and differ only in the last field: the first
// stops at its end, the second goes on playing. The wrap word also names the test, so it may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, AnimationPlayerWrap,
                         ::testing::Values(WrapPlayCase{"once", 4.0f, 4.0f, false},
                                           WrapPlayCase{"clampForever", 4.0f, 4.0f, true},
                                           WrapPlayCase{"loop", 2.0f, 3.0f, true},
                                           WrapPlayCase{"pingPong", 2.0f, 1.0f, true}),
                         [](const auto& p) { return std::string(p.param.wrap); });

TEST_F(AnimationPlayerTest, SpinTurnsAtItsRateTimesTheSpeed) {
  SceneObject* drone = w.Create("Drone");
  SceneObject* rotor = w.Create("Rotor1", drone);
  AnimationPlayer* player = PlayerOn(drone, {w.Clip("Spin", kSpin)});
  // The state is available before the first frame, and a speed written through this pointer takes
  // effect from the next frame on.
  AnimationPlayer::State* spin = player->GetState("Spin");
  ASSERT_TRUE(spin);
  spin->speed = 25.0f;
  // 720 deg/s x 25 = 300 degrees a sixtieth of a second: 1800 degrees (five whole turns) in 0.1 s.
  for (int frame = 1; frame <= 6; ++frame) {
    w.Frame(1.0 / 60.0);
    EXPECT_TRUE(SameRotation(rotor->transform().localRotation(),
                             AngleAxis(300.0f * frame, kWorldUp), 1e-3f))
        << "after " << frame << " frames";
  }
  // The rotor is back at its first rotation after five whole turns, so one frame at 720 / 60 = 12
  // degrees is compared directly. The new speed applies only from here: rescaling all 7 frames to
  // it would give 84 degrees.
  spin->speed = 1.0f;
  w.Frame(1.0 / 60.0);
  EXPECT_TRUE(SameRotation(rotor->transform().localRotation(), AngleAxis(12.0f, kWorldUp), 1e-3f));
}

TEST_F(AnimationPlayerTest, SpinKeepsTurningPastTheClipsLengthFromWhereTheRotorWas) {
  SceneObject* drone = w.Create("Drone");
  SceneObject* rotor = w.Create("Rotor1", drone);
  rotor->transform().SetLocalRotation(Euler(20.0f, 0.0f, 0.0f));
  PlayerOn(
      drone,
      {w.Clip(
          "Slow",
          "length = 1\nwrap = \"loop\"\n[[track]]\ntarget = \"Rotor1\"\nspin = [0, 100, 0]\n")});
  w.Frames(6, 0.25);  // 1.5 s: 150 degrees, not the 50 that the wrapped clip time would give
  // The spin is multiplied on the right of the starting rotation, so the rotor turns about its own
  // tilted axis; the other order would turn it about its parent's up axis.
  EXPECT_TRUE(SameRotation(rotor->transform().localRotation(),
                           Euler(20.0f, 0.0f, 0.0f) * AngleAxis(150.0f, kWorldUp), 1e-3f));
}

TEST_F(AnimationPlayerTest, SpeedZeroHoldsAndSpeedOnResumes) {
  SceneObject* drone = w.Create("Drone");
  SceneObject* rotor = w.Create("Rotor1", drone);
  AnimationPlayer* player =
      PlayerOn(drone, {w.Clip("Rise", Rise("loop")), w.Clip("Spin", kSpin)}, "Rise");
  // Asked for before the player has started; "Rise" still begins as the start clip, so both run
  // from the first frame.
  player->Play("Spin");
  w.Frame(0.25);
  const Quat turned = rotor->transform().localRotation();
  EXPECT_NEAR(Height(drone), 1.0f, 1e-5f);

  // Speed 0 holds a clip without stopping it: its time stays at 0.25 s and IsPlaying remains true.
  for (const auto& state : player->states()) state->speed = 0.0f;
  w.Frames(3, 0.25);
  EXPECT_NEAR(Height(drone), 1.0f, 1e-5f);
  EXPECT_DOUBLE_EQ(player->GetState("Rise")->time, 0.25);
  EXPECT_TRUE(SameRotation(rotor->transform().localRotation(), turned));
  EXPECT_TRUE(player->IsPlaying("Rise"));

  // Goes on from the held 0.25 s: a frame of 0.25 s at speed 2 adds 0.5 s, and 0.75 s gives height
  // 3.
  player->GetState("Rise")->speed = 2.0f;
  w.Frame(0.25);
  EXPECT_NEAR(Height(drone), 3.0f, 1e-5f);
}

TEST_F(AnimationPlayerTest, TimeScaleZeroHoldsGameTimePlayersOnly) {
  SceneObject* game = w.Create("Game");
  SceneObject* rotor = w.Create("Rotor1", game);
  SceneObject* menu = w.Create("Menu");
  PlayerOn(game, {w.Clip("Rise", Rise("loop")), w.Clip("Spin", kSpin)})->Play("Spin");
  PlayerOn(menu, {w.Clip("Rise", Rise("loop"))})->unscaledTime = true;
  w.Frame(0.25);
  const Quat turned = rotor->transform().localRotation();

  // Both players have had one normal frame and stand at height 1, so what differs afterwards comes
  // from the time scale alone. The menu adds two more frames and reaches 0.75 s, height 3.
  w.time.SetTimeScale(0.0f);
  w.Frames(2, 0.25);
  EXPECT_NEAR(Height(game), 1.0f, 1e-5f);
  EXPECT_TRUE(SameRotation(rotor->transform().localRotation(), turned));
  EXPECT_NEAR(Height(menu), 3.0f, 1e-5f);
}

TEST_F(AnimationPlayerTest, StatesByNameAndNoneForAMissingClip) {
  SceneObject* drone = w.Create("Drone");
  AnimationPlayer* player = PlayerOn(drone, {w.Clip("Rise", Rise("once"))}, "");
  EXPECT_EQ(player->GetState("Spin"), nullptr);
  ASSERT_NE(player->GetState("Rise"), nullptr);
  EXPECT_EQ(player->GetState("Rise")->name(), "Rise");
  EXPECT_FALSE(player->IsPlaying("Spin"));

  EXPECT_FALSE(player->Play("Spin"));
  EXPECT_FALSE(player->Play("Spin"));
  // One report covers both failed Play calls, and the GetState and IsPlaying lookups above add
  // none.
  EXPECT_EQ(w.CountLogged("no clip 'Spin'"), 1);

  // Clips given later by code count at once.
  player->clips.push_back(w.Clip("Spin", kSpin));
  // An earlier miss is not remembered: the name that was just reported as missing is now found,
  // without a frame in between.
  EXPECT_NE(player->GetState("Spin"), nullptr);
  EXPECT_TRUE(player->Play("Spin"));
}

TEST_F(AnimationPlayerTest, TwoClipsPlayAtOnceAndStopApart) {
  SceneObject* drone = w.Create("Drone");
  SceneObject* rotor = w.Create("Rotor1", drone);
  AnimationPlayer* player = PlayerOn(drone, {w.Clip("Spin", kSpin), w.Clip("Rise", Rise("loop"))});
  EXPECT_TRUE(player->Play("Rise"));
  w.Frame(0.125);  // 90 degrees, an eighth of the rise
  EXPECT_TRUE(player->IsPlaying("Spin"));
  EXPECT_TRUE(player->IsPlaying("Rise"));
  EXPECT_NEAR(Height(drone), 0.5f, 1e-5f);
  EXPECT_TRUE(SameRotation(rotor->transform().localRotation(), AngleAxis(90.0f, kWorldUp), 1e-3f));

  // Stopping leaves the object as last written: the height stays at 0.5, neither going on to 1 nor
  // returning to 0, while Spin adds its next 90 degrees.
  player->Stop("Rise");
  w.Frame(0.125);
  EXPECT_FALSE(player->IsPlaying("Rise"));
  EXPECT_NEAR(Height(drone), 0.5f, 1e-5f);  // what it wrote stays
  EXPECT_TRUE(SameRotation(rotor->transform().localRotation(), AngleAxis(180.0f, kWorldUp), 1e-3f));

  player->StopAll();
  EXPECT_FALSE(player->IsPlaying("Spin"));
}

TEST_F(AnimationPlayerTest, PlayKeepsAPlayingClipGoingAndPlayFromStartRewinds) {
  SceneObject* drone = w.Create("Drone");
  AnimationPlayer* player = PlayerOn(drone, {w.Clip("Rise", Rise("once"))});
  w.Frames(2, 0.25);
  // The clip is at 0.5 s and still playing, so this changes nothing and the next frame reaches
  // 0.75 s, height 3. PlayFromStart below rewinds instead, and its frame gives height 1.
  player->Play("Rise");
  w.Frame(0.25);
  EXPECT_NEAR(Height(drone), 3.0f, 1e-5f);
  player->PlayFromStart("Rise");
  w.Frame(0.25);
  EXPECT_NEAR(Height(drone), 1.0f, 1e-5f);

  // Once ended, Play starts it again.
  w.Frames(4, 0.25);
  EXPECT_FALSE(player->IsPlaying("Rise"));
  player->Play("Rise");
  w.Frame(0.25);
  EXPECT_NEAR(Height(drone), 1.0f, 1e-5f);
}

struct StartCase {
  const char* playOnStart;
  bool risePlays;
  bool spinPlays;
};

class AnimationPlayerStart : public AnimationPlayerTest,
                             public ::testing::WithParamInterface<StartCase> {};

TEST_P(AnimationPlayerStart, PlaysTheChosenClipAtStart) {
  const StartCase& c = GetParam();
  SceneObject* drone = w.Create("Drone");
  // Gives Spin its target in the case that plays it.
  w.Create("Rotor1", drone);
  AnimationPlayer* player =
      PlayerOn(drone, {w.Clip("Rise", Rise("loop")), w.Clip("Spin", kSpin)}, c.playOnStart);
  EXPECT_FALSE(player->IsPlaying("Rise"));  // not before its start
  w.Frame();
  EXPECT_EQ(player->IsPlaying("Rise"), c.risePlays);
  EXPECT_EQ(player->IsPlaying("Spin"), c.spinPlays);
}

INSTANTIATE_TEST_SUITE_P(Choices, AnimationPlayerStart,
                         ::testing::Values(StartCase{AnimationPlayer::kFirstClip, true, false},
                                           StartCase{"Spin", false, true},
                                           StartCase{"", false, false}),
                         [](const auto& p) {
                           // Made a std::string so that the comparison below is by text and not by
                           // pointer. The first-clip marker and the empty name get words of their
                           // own, since gtest needs a non-empty name of letters, digits and
                           // underscores.
                           const std::string n = p.param.playOnStart;
                           return n == AnimationPlayer::kFirstClip ? std::string("First")
                                  : n.empty()                      ? std::string("None")
                                                                   : n;
                         });

TEST_F(AnimationPlayerTest, RestartOnEnableReplaysTheStartClipWhenShownAgain) {
  SceneObject* panel = w.Create("Panel");
  AnimationPlayer* player = PlayerOn(panel, {w.Clip("Rise", Rise("once"))});
  player->restartOnEnable = true;
  w.Frames(8, 0.25);
  EXPECT_FALSE(player->IsPlaying("Rise"));
  // Off and on again with no frame between is enough to restart. The clip had ended at height 4,
  // so the 1 expected below can only come from 0.25 s of a new run.
  panel->SetActive(false);
  panel->SetActive(true);
  w.Frame(0.25);
  EXPECT_NEAR(Height(panel), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine::test
