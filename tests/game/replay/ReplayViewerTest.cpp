// Watching a replay in the viewer: its controls (keys and pad) pause, change speed, scrub and
// leave; the bar drawn over it and the controls never change the replay's states; and watching
// from a run leaves the player's game as it was (its scene's state, its preference file).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tests/game/replay/ReplayTestSupport.h"
#include "engine/app/ReplayFile.h"
#include "engine/app/ReplayViewer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/KeyCodes.h"
#include "engine/render/Renderer.h"
#include "engine/render/DrawList2D.h"
#include "game/replay/GameReplays.h"
#include "game/replay/ReplayStore.h"
#include "tests/support/RunProgram.h"

namespace game {
namespace {

using engine::ReplayPlayback;
using test::GameOptions;
using test::ReadBytes;
using engine::ReplayViewer;
using testing::HasSubstr;
namespace Key = engine::Key;

// One frame of the watching display. It is also the unit of the tolerances below, as a seek lands
// on whole frames.
constexpr double kDt = 1.0 / 60.0;

// The controls are idle after 2.4 s, but the game runs on to 9 s so that a jump of five seconds
// fits inside the replay.
constexpr const char* kFlight =
    "at 0.2 key down Space\n"
    "at 0.5 axis Vertical 0.7\n"
    "at 0.9 key down D\n"
    "at 1.4 key up D\n"
    "at 2.4 key up Space\n"
    "at 9.0 quit\n";

std::uint64_t Hash(engine::Engine& engine) { return engine.options().replay.stateHash(engine); }

class ReplayViewerTest : public testing::Test {
 protected:
  // Only the file is shared between the tests. Each viewer or playback reads it again, so none can
  // alter what another one sees.
  static void SetUpTestSuite() {
    dir_ = testing_support::MakeTempDir("replay-viewer");
    const auto recorded = test::RecordParkTrial(dir_, kFlight);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

  static std::unique_ptr<ReplayViewer> Open() {
    std::string error;
    auto viewer = ReplayViewer::Open(dir_ + "/game.replay", GameOptions(), error);
    EXPECT_TRUE(viewer) << error;
    return viewer;
  }
  // The state after `frames` frames of straight playback.
  static std::uint64_t StraightHash(std::int64_t frames) {
    // Built on ReplayPlayback alone, with no viewer, controls or bar. This is the reference that
    // the watched states are held against.
    std::string error;
    auto journal = engine::ReadReplayFile(dir_ + "/game.replay", error);
    EXPECT_TRUE(journal) << error;
    auto playback = ReplayPlayback::Open(std::move(*journal), GameOptions(), error);
    EXPECT_TRUE(playback) << error;
    EXPECT_TRUE(playback->SeekFrame(frames, error)) << error;
    return Hash(playback->engine());
  }
  // One watched frame with `key` pressed (none: 0) and the bar drawn, as the window would.
  static void Frame(ReplayViewer& viewer, engine::KeyCodeValue key = 0) {
    // The press is queued before the frame and the release after it, so the release is handled
    // with the next frame. Two calls in a row with the same key therefore count as two presses,
    // not one long hold.
    if (key) viewer.controls().Queue(engine::InputEvent::KeyDown(key));
    viewer.RunFrame(kDt);
    if (key) viewer.controls().Queue(engine::InputEvent::KeyUp(key));
    engine::DrawList2D list;
    // Drawing is part of every watched frame on purpose: if building the bar changed the replay,
    // the hash comparisons would show it.
    viewer.BuildDrawList(list, engine::Vec2(1280.0f, 720.0f));
    EXPECT_FALSE(list.empty());
  }

  static inline std::string dir_;
};

TEST_F(ReplayViewerTest, KeysAndPadButtonsWorkTheViewer) {
  struct Case {
    const char* what;
    engine::KeyCodeValue key;
    bool paused;
    double speed;
    bool leaving;
  };
  const Case cases[] = {
      {"Space pauses", Key::Space, true, 1.0, false},
      {"pad A pauses", Key::JoystickButton(0), true, 1.0, false},
      {"Up is faster", Key::Up, false, 2.0, false},
      {"D-pad up is faster", Key::JoystickButton(11), false, 2.0, false},
      {"Down is slower", Key::Down, false, 0.5, false},
      {"D-pad down is slower", Key::JoystickButton(12), false, 0.5, false},
      {"Escape leaves", Key::Escape, false, 1.0, true},
      {"pad B leaves", Key::JoystickButton(1), false, 1.0, true},
  };
  for (const Case& c : cases) {
    // A new viewer for each case, so a pause or speed from the last key does not carry over.
    auto viewer = Open();
    ASSERT_TRUE(viewer);
    Frame(*viewer, c.key);
    // All three results are checked for each key, so a key that also did something else would be
    // noticed.
    EXPECT_EQ(viewer->playback().paused(), c.paused) << c.what;
    EXPECT_EQ(viewer->playback().speed(), c.speed) << c.what;
    EXPECT_EQ(viewer->leaving(), c.leaving) << c.what;
  }
}

TEST_F(ReplayViewerTest, ScrubbingKeysMoveFiveSecondsEitherWay) {
  auto viewer = Open();
  ASSERT_TRUE(viewer);
  ReplayPlayback& playback = viewer->playback();
  // The jump ahead must not be cut short by the end of the replay, or the 5 s expected below would
  // mean nothing.
  ASSERT_GT(playback.lengthSeconds(), 6.5);
  Frame(*viewer, Key::Right);
  EXPECT_NEAR(playback.seconds(), 5.0, 3 * kDt);  // the frame nearest the place, then one played
  Frame(*viewer, Key::JoystickButton(4));  // left shoulder
  // From about one frame past 5 s, five seconds back is about one frame from the start. The
  // tolerance covers the rounding to a whole frame and the frame then played.
  EXPECT_NEAR(playback.seconds(), kDt, 3 * kDt);
  Frame(*viewer, Key::Left);  // clamped at the start
  // The seek stops at frame 0, and the same watched frame then plays on by one.
  EXPECT_EQ(playback.frame(), 1);
  Frame(*viewer, Key::JoystickButton(5));  // right shoulder
  EXPECT_NEAR(playback.seconds(), 5.0, 3 * kDt);
}

TEST_F(ReplayViewerTest, WatchingWithTheBarAndControlsReachesStraightPlaybackStates) {
  auto viewer = Open();
  ASSERT_TRUE(viewer);
  ReplayPlayback& playback = viewer->playback();
  // Played at 1x, paused, at 4x, scrubbed ahead and back, at 0.25x: every state is the one
  // straight playback has at that frame.
  const std::vector<engine::KeyCodeValue> keys = {0, 0, Key::Space, 0, Key::Space, Key::C, Key::Up, Key::Up, 0, Key::C, 0,
                                                  Key::Right, 0, Key::Left, Key::Down, Key::Down, Key::Down, Key::Down,
                                                  0, 0};
  std::vector<std::int64_t> frames;
  std::vector<std::uint64_t> hashes;
  // Space at index 2 pauses and at index 4 resumes. Two presses of Up lead from 1x to 4x, and the
  // four of Down near the end lead through 2x, 1x and 0.5x to 0.25x. The camera key is mixed in
  // because changing the view must not show in the hash.
  for (engine::KeyCodeValue key : keys) {
    Frame(*viewer, key);
    frames.push_back(playback.frame());
    hashes.push_back(Hash(playback.engine()));
  }
  // Guards against a viewer that never moves, which would match straight playback on every key.
  EXPECT_GT(frames.back(), frames.front()) << "the replay played";
  // Compared after the watching is done, with a fresh playback for each entry, so the reference
  // cannot disturb the viewer.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(hashes[i], StraightHash(frames[i])) << "after key " << i << " at frame " << frames[i];
  }
}

TEST_F(ReplayViewerTest, TheCameraKeyGoesThroughTheViewsAndOnlyTheOrbitMovesTheDrawnCamera) {
  auto viewer = Open();
  ASSERT_TRUE(viewer);
  Frame(*viewer);
  engine::Renderer& renderer = viewer->playback().engine().renderer();
  // The viewer starts on REPLAY, so the first press wraps round to CHASE and the third is back at
  // REPLAY. The fourth shows that the round starts again.
  const std::vector<std::string> labels = {"CHASE", "ORBIT", "REPLAY", "CHASE"};
  ASSERT_EQ(viewer->cameraCount(), 3);
  EXPECT_EQ(viewer->cameraLabel(), "REPLAY");
  // REPLAY draws through the game's own camera, so no override is set. The loop below expects one
  // for both CHASE and ORBIT.
  EXPECT_FALSE(renderer.cameraOverride());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // Even steps use the pad button and odd ones the C key, so both are seen to walk the same
    // round.
    Frame(*viewer, i % 2 ? Key::C : Key::JoystickButton(3));
    EXPECT_EQ(viewer->cameraLabel(), labels[i]);
    EXPECT_EQ(renderer.cameraOverride().has_value(), labels[i] != "REPLAY") << labels[i];
  }
  Frame(*viewer, Key::C);  // the orbit: around the drone, at its distance
  ASSERT_TRUE(renderer.cameraOverride());
  const engine::SceneObject* drone = viewer->playback().engine().world().Find("Drone");
  ASSERT_NE(drone, nullptr);
  const float distance = glm::length(renderer.cameraOverride()->position - drone->transform().position());
  EXPECT_NEAR(distance, 7.0f, 0.5f);
  // A wheel step brings it nearer.
  viewer->controls().Queue(engine::InputEvent::Scroll(engine::Vec2(0.0f, 2.0f)));
  // The queued scroll takes effect when this frame runs. The override has to be read again
  // afterwards, as it is below.
  Frame(*viewer);
  // The step must be clearly larger than rounding: from a distance of 7.0 the camera has to come
  // closer than 6.5.
  EXPECT_LT(glm::length(renderer.cameraOverride()->position - drone->transform().position()), distance - 0.5f);
}

TEST_F(ReplayViewerTest, AFileThatCannotBePlayedIsRefusedWithItsName) {
  testing_support::WriteFile(dir_ + "/broken.replay", "not a replay");
  std::string error;
  // The viewer's message has to carry the file name, since the caller may pass it on as it is.
  EXPECT_FALSE(ReplayViewer::Open(dir_ + "/broken.replay", GameOptions(), error));
  EXPECT_THAT(error, HasSubstr("broken.replay"));
}

// The runner: --watch sets the player's game aside after its first frame; Escape leaves. The
// player's scene then stands where it stood after that frame, its preference file as well.
TEST_F(ReplayViewerTest, WatchingLeavesThePlayersGameAsItWas) {
  // Two runs with the same scene, mode and seed, one plain and one that watches. Each has a
  // preference file of its own, so the two files can be compared at the end.
  const std::string plain = dir_ + "/plain-prefs.toml", watching = dir_ + "/watching-prefs.toml";
  // Printed right at the start, this is the drone as it stands after the first frame.
  testing_support::WriteFile(dir_ + "/plain.txt", "at 0.01 print Drone\n");
  testing_support::WriteFile(dir_ + "/watch.txt",
                             "at 0.2 key down Up\nat 0.25 key up Up\nat 0.5 key down Escape\nat 0.51 print Drone\n");
  const auto a = testing_support::RunProgram(
      DRONE_GAME_BINARY, {"--headless", "--scene", "Park", "--mode", "circuit", "--seed", "3", "--prefs", plain,
                          "--script", dir_ + "/plain.txt"});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  const auto b = testing_support::RunProgram(
      DRONE_GAME_BINARY, {"--headless", "--scene", "Park", "--mode", "circuit", "--seed", "3", "--prefs", watching,
                          "--script", dir_ + "/watch.txt", "--watch", dir_ + "/game.replay"});
  ASSERT_EQ(b.exitCode, 0) << b.err;
  const std::vector<std::string> before = a.Lines("object Drone");
  ASSERT_FALSE(before.empty()) << a.out;
  const std::vector<std::string> after = b.Lines("object Drone");
  ASSERT_FALSE(after.empty()) << b.out;
  // The watching run prints half a second later by the script's clock. If the player's game had
  // run on behind the viewer, the drone would have moved by then.
  EXPECT_EQ(after.front(), before.front());
  EXPECT_EQ(ReadBytes(watching), ReadBytes(plain));

  // The viewer played the replay (faster after the Up key) to a state straight playback has.
  const std::vector<std::string> watched = b.Lines("watched frame=");
  ASSERT_FALSE(watched.empty()) << b.out;
  long long frame = 0;
  char hash[17] = {};
  // The hash field reads at most 16 digits, which with the closing zero fills the 17 characters of
  // the buffer. A result of 2 means both fields were found.
  ASSERT_EQ(std::sscanf(watched.front().c_str(), "watched frame=%lld hash=%16[0-9a-f]", &frame, hash), 2) << b.out;
  // At 60 frames a second, half a second at 1x gives at most 30 frames. With Up pressed at 0.2 s
  // it is nearer 12 + 36 = 48, so passing 30 shows that the key reached the viewer.
  EXPECT_GT(frame, 30) << "at 2x for part of half a second";
  // The reference is computed in this process from the same file, so the hash also has to agree
  // between two separate programs.
  EXPECT_EQ(std::string(hash), fmt::format("{:016x}", StraightHash(frame)));
}

TEST_F(ReplayViewerTest, TheRunnerSaysWhenAReplayCannotBeWatchedAndGoesOn) {
  testing_support::WriteFile(dir_ + "/broken.replay", "not a replay");
  testing_support::WriteFile(dir_ + "/after.txt", "at 0.1 print Drone\n");
  const auto run = testing_support::RunProgram(
      DRONE_GAME_BINARY, {"--headless", "--scene", "Park", "--mode", "circuit", "--prefs", dir_ + "/broken-prefs.toml",
                          "--script", dir_ + "/after.txt", "--watch", dir_ + "/broken.replay"});
  // A replay that cannot be watched is no failure of the game: it reports the problem, plays its
  // script to the end and exits with 0.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("cannot watch the replay"));
  // The script prints the drone at 0.1 s, so this line shows that the player's game went on after
  // the message.
  EXPECT_THAT(run.out, HasSubstr("object Drone"));
  EXPECT_THAT(run.out, testing::Not(HasSubstr("watched frame=")));
}

// The game-over panel's button: the newest kept game of the level and mode is watched.
TEST_F(ReplayViewerTest, TheWatchReplayButtonOpensTheNewestKeptGame) {
  const std::string folder = dir_ + "/player";
  std::filesystem::create_directories(folder);
  std::string error;
  auto journal = engine::ReadReplayFile(dir_ + "/game.replay", error);
  ASSERT_TRUE(journal) << error;
  // Derived from the same preference path that the game gets through --prefs, so the test fills
  // the very folder the button looks in.
  ReplayStore store(ReplayStore::RootBeside(folder + "/prefs.toml"));
  // Calls the button's method directly, so no pointer position or panel layout is involved. Escape
  // then leaves the viewer so that the run can end.
  const std::string script = "at 0.1 call \"UI Manager\" UIManager.WatchReplay\nat 0.3 key down Escape\n";
  testing_support::WriteFile(dir_ + "/button.txt", script);
  // Both runs share these arguments, so only the contents of the store differ between them. The
  // scene and mode are those of the recorded game.
  const std::vector<std::string> args = {"--headless", "--scene", "Park", "--mode", "timetrial", "--prefs",
                                         folder + "/prefs.toml", "--script", dir_ + "/button.txt"};

  // Nothing kept yet: a warning, and the game goes on.
  const auto none = testing_support::RunProgram(DRONE_GAME_BINARY, args);
  EXPECT_EQ(none.exitCode, 0) << none.err;
  EXPECT_THAT(none.out, HasSubstr("Watch replay: no timetrial game of Park is kept"));
  EXPECT_THAT(none.out, testing::Not(HasSubstr("watched frame=")));

  // The same journal is kept twice. The two files differ only in their place in the store, so the
  // path is the one thing that tells which was opened.
  const auto older = store.Keep(*journal, error);
  ASSERT_TRUE(older) << error;
  const auto newer = store.Keep(*journal, error);
  ASSERT_TRUE(newer) << error;
  // With equal paths the check for the newest game would prove nothing.
  ASSERT_NE(*older, *newer);
  const auto run = testing_support::RunProgram(DRONE_GAME_BINARY, args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("watch replay: " + newer->string()));
  EXPECT_THAT(run.out, HasSubstr("watched frame="));
}

}  // namespace
}  // namespace game
