// The developer utilities in a running world (null renderer: captures are recorded, not
// written): one picture per trigger pull, the keys that take pictures, random and numbered
// names in the screenshot folder, the frame-time smoothing and its overlay, the saved-state
// reset, and wireframe for one camera only.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "game/core/KeyManager.h"
#include "game/core/SaveKeys.h"
#include "game/devtools/ClearVault.h"
#include "game/devtools/FPSDisplay.h"
#include "game/devtools/ScreenShotter.h"
#include "game/devtools/TakeScreenshot.h"
#include "game/devtools/Wireframe.h"
#include "game/menus/LevelManager.h"
#include "game/menus/MainMenuManager.h"
#include "tests/game/support/GameTestSupport.h"
#include "tests/support/RunProgram.h"

namespace game {
namespace {

using namespace engine;
namespace fs = std::filesystem;

// "Screenshot N.png", N in decimal digits without leading zeros, below 9999999.
bool IsRandomScreenshotName(const std::string& name) {
  const std::string head = "Screenshot ", tail = ".png";
  // The length test comes first: it guarantees at least one character between head and tail, so
  // the substr length below cannot wrap round. "Screenshot .png" has 15 characters, exactly 11 +
  // 4, and is refused.
  if (name.size() <= head.size() + tail.size() || name.rfind(head, 0) != 0 || !name.ends_with(tail)) return false;
  const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
  // A lone "0" passes, while "07" does not.
  if (digits.size() > 7 || (digits.size() > 1 && digits[0] == '0')) return false;
  // With at most seven digits left, 9999999 is the one number outside the range, so comparing text
  // settles it without parsing.
  return digits.find_first_not_of("0123456789") == std::string::npos && digits != "9999999";
}

// Gives each test a pictures folder of its own and a world with the bench scene loaded and one
// frame run. The environment variable belongs to the whole process, so further worlds made inside
// a test use the same folder.
class DevTools : public testing::Test {
 protected:
  void SetUp() override {
    pictures_ = testing_support::MakeTempDir("devtools-pictures");
    ::setenv("XDG_PICTURES_DIR", pictures_.c_str(), 1);
    // The variable is set before the scene loads, so code reading it during or after loading finds
    // the temporary folder.
    Start(world);
  }
  void TearDown() override {
    ::unsetenv("XDG_PICTURES_DIR");
    fs::remove_all(pictures_);
  }

  // Loads the bench and runs exactly one frame; the frame-time tests count that frame in their
  // sums. Calling it again on the same world starts the scene over, which the table tests use
  // between cases.
  static void Start(test::GameWorld& w) {
    w.Load("DevToolsBench");
    w.Frame();
  }
  static const std::vector<fs::path>& Captures(test::GameWorld& w) {
    // Casting to a reference throws std::bad_cast if the world has another renderer, so a wrong
    // setup fails the test at once.
    return dynamic_cast<NullRenderer&>(w.engine().renderer()).captureRequests();
  }
  const std::vector<fs::path>& Captures() { return Captures(world); }
  fs::path Folder() const { return fs::path(pictures_) / "drone-game"; }
  // Puts a file under the given name so that the name counts as taken; its content plays no part.
  void Touch(const std::string& name) {
    fs::create_directories(Folder());
    testing_support::WriteFile((Folder() / name).string(), "earlier picture");
  }
  // Presses the keys together in one frame, then lets them go in the next.
  void Press(test::GameWorld& w, const std::vector<KeyCodeValue>& keys) {
    for (KeyCodeValue k : keys) w.KeyDown(k);
    w.Frame();
    // Without this release a second Press of the same key would not be a new press. Each Press
    // therefore costs two frames.
    for (KeyCodeValue k : keys) w.KeyUp(k);
    w.Frame();
  }

  std::string pictures_;
  test::GameWorld world;
};

// Each step is one frame, and picturesAfter is the running total. The first pull gives picture 1
// and holds through 0.3 and 0.001; the zeros re-arm it, 0.6 gives picture 2, and after another
// zero -0.5 gives picture 3.
TEST_F(DevTools, TheTriggerTakesOnePicturePerPullUntilItIsBackAtExactlyZero) {
  struct Step {
    float trigger;
    std::size_t picturesAfter;
  };
  const Step steps[] = {
      {1.0f, 1},   {1.0f, 1},  {0.3f, 1},  // held: still the one picture
      {0.001f, 1}, {1.0f, 1},             // nearly released is still held
      {0.0f, 1},   {0.0f, 1},  {0.6f, 2}, {0.6f, 2},
      {0.0f, 2},   {-0.5f, 3},  // any reading other than 0 is a pull
  };
  auto& shotter = world.Get<ScreenShotter>("Dev Tools");
  int frame = 0;
  for (const Step& s : steps) {
    world.HoldAxis("Right Trigger", s.trigger);
    world.Frame();
    EXPECT_EQ(Captures().size(), s.picturesAfter) << "frame " << frame << " at " << s.trigger;
    // The flag must follow this same frame's reading, compared exactly: 0.001 keeps it set, and 0
    // clears it.
    EXPECT_EQ(shotter.triggerDown, s.trigger != 0.0f) << "frame " << frame;
    ++frame;
  }
}

// The two keys share one condition and so give one picture together, while the trigger is counted
// separately: key 1, button 3 and a pull in one frame make 2, not 3.
TEST_F(DevTools, KeyOneAndButtonThreeTakeAPictureEachFrameEitherWentDown) {
  struct Case {
    const char* what;
    std::vector<KeyCodeValue> keys;
    float trigger;
    std::size_t pictures;
  };
  const KeyCodeValue one = Key::Digit1, button3 = Key::JoystickButton(3);
  const Case cases[] = {
      {"key 1", {one}, 0.0f, 1},
      {"button 3", {button3}, 0.0f, 1},
      {"key 1 and button 3 in the same frame: one press, one picture", {one, button3}, 0.0f, 1},
      {"key 1 with a trigger pull: both fire", {one}, 1.0f, 2},
      {"button 3, key 1 and a trigger pull", {button3, one}, 1.0f, 2},
      {"key 2 takes none", {Key::Digit1 + 1}, 0.0f, 0},
      {"button 2 takes none", {Key::JoystickButton(2)}, 0.0f, 0},
  };
  for (const Case& c : cases) {
    // Captures pile up over the cases, so each case is measured as a difference from here.
    const std::size_t before = Captures().size();
    world.HoldAxis("Right Trigger", c.trigger);
    for (KeyCodeValue k : c.keys) world.KeyDown(k);
    world.Frame();
    EXPECT_EQ(Captures().size() - before, c.pictures) << c.what;
    world.Frames(5);  // held keys and trigger take nothing more
    EXPECT_EQ(Captures().size() - before, c.pictures) << c.what << ", held";
    // Everything goes back to rest for one frame before the next case. Key 1 appears in several
    // rows, and if it stayed down its next KeyDown would not be a fresh press.
    for (KeyCodeValue k : c.keys) world.KeyUp(k);
    world.HoldAxis("Right Trigger", 0.0f);
    world.Frame();
  }
}

TEST_F(DevTools, RandomNamesAreAScreenshotNumberInTheGamesPicturesFolderAndLogged) {
  Press(world, {Key::Digit1});
  Press(world, {Key::Digit1});
  ASSERT_EQ(Captures().size(), 2u);
  for (const fs::path& file : Captures()) {
    EXPECT_EQ(file.parent_path(), Folder());
    EXPECT_TRUE(IsRandomScreenshotName(file.filename().string())) << file;
    // The null renderer draws nothing, and the log does not pretend otherwise.
    EXPECT_TRUE(world.Logged("screenshot " + file.string() + " (not written: nothing is drawn without --render)"))
        << "the log names " << file;
  }
  // Two presses in one world move the random sequence on, so the names differ.
  EXPECT_NE(Captures()[0], Captures()[1]);

  // The same seed draws the same names, so a seeded run is repeatable.
  test::GameWorld again;
  // This world looks in the same folder, but nothing was written there, so the first name is still
  // free and the same seed can arrive at it again.
  Start(again);
  Press(again, {Key::Digit1});
  ASSERT_EQ(Captures(again).size(), 1u);
  EXPECT_EQ(Captures(again)[0], Captures()[0]);
}

TEST_F(DevTools, ARandomNameAlreadyTakenIsDrawnAgainRatherThanOverwritten) {
  test::GameWorld probe;
  Start(probe);
  // The probe world finds out which name the seed draws first, so the test needs no fixed number.
  Press(probe, {Key::Digit1});
  ASSERT_EQ(Captures(probe).size(), 1u);
  const fs::path first = Captures(probe)[0];

  Touch(first.filename().string());
  Press(world, {Key::Digit1});  // the same seed would draw the same number first
  // A clash costs a second draw, not the picture: one press still records one capture.
  ASSERT_EQ(Captures().size(), 1u);
  EXPECT_NE(Captures()[0], first);
  EXPECT_EQ(Captures()[0].parent_path(), Folder());
}

// The null renderer writes no files, so screenshot1.png is still absent at the second press.
// Getting screenshot2.png then shows that the numbering moves on by itself as well as looking at
// the disk. With 2, 3 and 5 present, three presses give 1, 4 and 6.
TEST_F(DevTools, NumberedScreenshotsTakeTheNextFreeNumberAndNeverAnExistingFile) {
  struct Case {
    const char* what;
    std::vector<std::string> existing;
    std::vector<std::string> expected;  // for three presses of F9
  };
  const Case cases[] = {
      {"an empty folder", {}, {"screenshot1.png", "screenshot2.png", "screenshot3.png"}},
      {"1 and 2 there", {"screenshot1.png", "screenshot2.png"},
       {"screenshot3.png", "screenshot4.png", "screenshot5.png"}},
      {"gaps are skipped over and filled", {"screenshot2.png", "screenshot3.png", "screenshot5.png"},
       {"screenshot1.png", "screenshot4.png", "screenshot6.png"}},
      {"other names do not count", {"Screenshot 1.png", "screenshot01.png", "screenshot1.jpg"},
       {"screenshot1.png", "screenshot2.png", "screenshot3.png"}},
  };
  for (const Case& c : cases) {
    // Files from the case before would count as taken. Touch makes the folder again, so in the
    // case without existing files the folder is missing altogether when F9 is pressed.
    fs::remove_all(Folder());
    for (const std::string& name : c.existing) Touch(name);
    Start(world);  // numbering starts afresh with the scene
    const std::size_t before = Captures().size();
    for (int i = 0; i < 3; ++i) Press(world, {Key::F9});
    ASSERT_EQ(Captures().size() - before, 3u) << c.what;
    for (std::size_t i = 0; i < 3; ++i) {
      const fs::path& file = Captures()[before + i];
      EXPECT_EQ(file.parent_path(), Folder()) << c.what;
      EXPECT_EQ(file.filename().string(), c.expected[i]) << c.what;
      EXPECT_TRUE(world.Logged("screenshot " + file.string())) << c.what;
    }
  }
  // The last case ends on screenshot3.png after three presses, so the count is 3.
  EXPECT_EQ(world.Get<TakeScreenshot>("Dev Tools").screenshotCount, 3);
}

// The key goes down once and is not released, so only the first of the ten frames sees a new
// press.
TEST_F(DevTools, AHeldF9TakesOnePicture) {
  world.KeyDown(Key::F9);
  world.Frames(10);
  EXPECT_EQ(Captures().size(), 1u);
}

// Replays the smoothing beside the display and compares after every frame. In the slowing case the
// value starts near 0.00167, becomes 0.0025 after the 0.01 frame and 0.00425 after the 0.02 frame.
TEST_F(DevTools, TheFrameTimeMovesATenthOfTheWayToEachFramesTime) {
  struct Case {
    const char* what;
    std::vector<double> frames;
  };
  std::vector<double> steady(30, 1.0 / 60.0);
  // The single 0.25 s frame lifts the average from about 0.018 to about 0.041, and the last 0.02
  // frame starts bringing it down again.
  std::vector<double> hitch(20, 0.02);
  hitch.push_back(0.25);
  hitch.push_back(0.02);
  const Case cases[] = {
      {"steady 60 Hz", steady},
      {"a hitch among 50 Hz frames", hitch},
      {"slowing down", {0.01, 0.02, 0.03, 0.04, 0.05}},
  };
  for (const Case& c : cases) {
    // Reloading puts the average back to its known start. The display is looked up afterwards, so
    // that it belongs to the scene just loaded.
    Start(world);
    auto& display = world.Get<FPSDisplay>("Dev Tools");
    // The scene's first frame already counted one 1/60 s frame from 0.
    double expected = (1.0 / 60.0) * 0.1;
    EXPECT_NEAR(display.deltaTime, expected, 1e-6) << c.what;
    for (double dt : c.frames) {
      // RunFrame takes the frame's length directly, which lets the test choose uneven frames.
      world.engine().RunFrame(dt);
      expected += (dt - expected) * 0.1;
      EXPECT_NEAR(display.deltaTime, expected, 1e-5) << c.what;
    }
  }
  // Steady frames converge on their length: 60 frames in a row from near 0 leave 0.9^60 of it.
  Start(world);
  // Start has already run one frame, so 59 more make the 60 in the formula, about 0.01664 s.
  world.Frames(59);
  EXPECT_NEAR(world.Get<FPSDisplay>("Dev Tools").deltaTime, (1.0 / 60.0) * (1.0 - std::pow(0.9, 60)), 1e-6);
}

// At time scale 0 a scaled frame time would be 0 and drag the average down to nothing. Over 120
// real frames the remaining gap shrinks by 0.9^120, far below the tolerance.
TEST_F(DevTools, ThePausedGameStillShowsTheRealFrameTime) {
  world.time().SetTimeScale(0.0f);
  world.Frames(120);
  EXPECT_NEAR(world.Get<FPSDisplay>("Dev Tools").deltaTime, 1.0 / 60.0, 1e-4);
}

TEST_F(DevTools, F3ShowsAndHidesTheFrameTimeOverlay) {
  SceneObject& label = world.Object("Frame Time");
  EXPECT_FALSE(label.activeSelf()) << "the bench starts with it hidden";
  Press(world, {Key::F3});
  EXPECT_TRUE(label.activeSelf());
  // The text shows the smoothed time, which begins near 1.7 ms, so it needs these frames to settle
  // at 16.7.
  world.Frames(120);
  EXPECT_EQ(world.Get<Text>("Frame Time").text, "16.7 ms  60 fps");
  Press(world, {Key::F3});
  EXPECT_FALSE(label.activeSelf());
  // The flag and the label's active state have to agree.
  EXPECT_FALSE(world.Get<FPSDisplay>("Dev Tools").shown);
}

TEST_F(DevTools, WireframeIsOnForItsCameraOnly) {
  EXPECT_TRUE(world.Get<Camera>("Wireframe Camera").wireframe);
  EXPECT_FALSE(world.Get<Camera>("Camera").wireframe);
  EXPECT_FALSE(world.engine().renderer().wireframe()) << "the renderer's own switch stays off";
  // The bench holds an object with the behaviour but no Camera; it must be reported by name while
  // the other camera still works.
  EXPECT_TRUE(world.Logged("wireframe on 'No Camera': the object has no Camera"));

  // Each switch is followed by a frame before the camera is checked, so the change has had a frame
  // to take effect.
  world.Get<wireframe>("Wireframe Camera").SetEnabled(false);
  world.Frame();
  EXPECT_FALSE(world.Get<Camera>("Wireframe Camera").wireframe) << "switched off with its behaviour";
  world.Get<wireframe>("Wireframe Camera").SetEnabled(true);
  world.Frame();
  EXPECT_TRUE(world.Get<Camera>("Wireframe Camera").wireframe);

  // Wireframe is on again when the bench is left, so a setting carried over into the next scene
  // would show up here.
  world.Load("ClearVault");
  world.Frame();
  EXPECT_FALSE(world.Get<Camera>("Camera").wireframe) << "the next scene draws solid";
  EXPECT_FALSE(world.engine().renderer().wireframe());
}

// Goes round twice to show that every load clears, not just the first. On the second round
// ClearVault is already the running scene while the values are set, and loading it again must
// still empty the store.
TEST_F(DevTools, ClearVaultStartsEveryVisitWithAnEmptyStore) {
  PrefStore& prefs = world.prefs();
  for (int visit = 0; visit < 2; ++visit) {
    // The eight entries mix ints with a float, and plain keys with ones composed from a number or
    // a name, so clearing only one kind would leave something behind.
    prefs.SetInt(keys::Credits, 950);
    prefs.SetInt(keys::Composed(keys::HasDrone, 3), 1);
    prefs.SetInt(keys::Composed(keys::LevelUnlocked, 2), 1);
    prefs.SetInt(keys::CurrentDrone, 3);
    prefs.SetInt(keys::Composed(keys::HighScore, 1), 420);
    prefs.SetFloat(keys::MasterVolume, 0.25f);
    prefs.SetInt(keys::Composed(keys::CustomKey, "Hover"), 1);
    prefs.SetInt(keys::Composed(keys::Key, "Hover"), Key::Z);
    world.Frame();
    world.Load("ClearVault");
    world.Frame();
    EXPECT_TRUE(prefs.Entries().empty()) << "visit " << visit;
  }
  EXPECT_TRUE(world.Logged("saved state cleared"));
  // The next world reads the same file, so the emptied store has to reach the disk first.
  prefs.Flush();

  // What a player finds afterwards, from the file: no credits, only the first drone and level,
  // the default keys.
  test::GameWorld after(world.prefsFile());
  // Checked before the menu loads, so the result speaks for the file alone.
  EXPECT_TRUE(after.prefs().Entries().empty());
  after.Load("Main Menu");
  after.Frame();
  auto& menu = after.Get<MainMenuManager>("Main Menu Manager");
  auto& levels = after.Get<LevelManager>("Main Menu Manager");
  EXPECT_EQ(after.prefs().GetInt(keys::Credits), 0);
  EXPECT_TRUE(menu.HasDrone(0));
  // Includes drone 3, which was stored as owned above; the level loop likewise covers level 2.
  for (int drone = 1; drone < 8; ++drone) EXPECT_FALSE(menu.HasDrone(drone)) << drone;
  EXPECT_TRUE(levels.IsLevelUnlocked(0));
  for (int level = 1; level < 5; ++level) EXPECT_FALSE(levels.IsLevelUnlocked(level)) << level;
  // Hover had been stored as Z together with its custom flag.
  EXPECT_EQ(KeyManager::GetKey(after.prefs(), "Hover"), KeyManager::GetDefaultKey("Hover"));
}

TEST_F(DevTools, TheDevSceneCarriesEveryUtilityButTheResetAndKeepsTheSavedState) {
  // A value that would be lost if anything in the Dev scene cleared the store.
  world.prefs().SetInt(keys::Credits, 77);
  const std::size_t linesBefore = world.logLines().size();  // the bench scene's own lines
  world.Load("Dev");
  world.Frames(3);
  SceneObject& tools = world.Object("Dev Tools");
  EXPECT_NE(tools.GetComponent<ScreenShotter>(), nullptr);
  EXPECT_NE(tools.GetComponent<TakeScreenshot>(), nullptr);
  EXPECT_NE(tools.GetComponent<FPSDisplay>(), nullptr);
  EXPECT_TRUE(world.Get<Camera>("Wireframe Camera").wireframe);
  EXPECT_FALSE(world.Get<Camera>("Camera").wireframe);
  // Looks at every object, not just Dev Tools, because the reset would do its work from anywhere
  // in the scene.
  for (const SceneObject* object : world.engine().world().objects()) {
    EXPECT_EQ(object->GetComponent<ClearVault>(), nullptr) << object->name();
  }
  EXPECT_EQ(world.prefs().GetInt(keys::Credits), 77);
  EXPECT_TRUE(world.Object("Frame Time").activeSelf()) << "the Dev scene shows the frame time";
  const std::string& shown = world.Get<Text>("Frame Time").text;
  // Only the shape of the text is checked: after three frames the average is still climbing, so
  // its numbers are not settled.
  EXPECT_TRUE(shown.find(" ms  ") != std::string::npos && shown.ends_with(" fps")) << shown;
  // The Park's scenery without a drone is not a broken level.
  for (std::size_t i = linesBefore; i < world.logLines().size(); ++i) {
    const std::string& line = world.logLines()[i];
    EXPECT_EQ(line.find("error"), std::string::npos) << line;
    EXPECT_EQ(line.find("warning"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace game
