// Gamepads through SDL itself, with its virtual joysticks: hot-plugging, several pads, pads with
// and without mappings, and the sticks' dead zone as SDL's readings reach the named axes.
#include "engine/app/SdlGamepads.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "tests/support/VirtualPads.h"

namespace engine {
namespace {

using testing_support::VirtualPads;

constexpr const char* kStickName = "Odd Stick";
// SDL derives the GUID from the name and these two, so every plug of the odd stick must use the
// same three values or its mapping line will not match.
constexpr std::uint16_t kVendor = 0x1234, kProduct = 0x5678;
// Joystick buttons and axes of the odd stick as its mapping lines below lay them out.
constexpr int kOddA = 3, kOddLeftX = 1;

// Scales -1..1 to SDL's 16-bit range. A full push to the left or up gives -32767, one short of the
// type's lowest value.
std::int16_t Raw(float v) { return static_cast<std::int16_t>(v * 32767.0f); }

// Holds the input and the log that the pads report to. Log lines pile up for the whole test, so
// Logged looks at everything said so far and not just at the last frame.
class PadsTest : public ::testing::Test {
 protected:
  PadsTest() {
    log.SetSink([this](std::string_view line) { lines.emplace_back(line); });
    // The sticks and triggers are read by axis name, so the names are defined before the first
    // pump.
    for (const char* name : {"Horizontal", "Vertical", "RightHorizontal", "RightVertical",
                             "Right Trigger", "Left Trigger"}) {
      AxisDefinition d;
      d.name = name;
      input.axes().Define(d);
    }
  }
  // Pumping first puts SDL's changes into the input, and BeginFrame then makes them the state of
  // the new frame. The other way round, the checks after a call would see them one frame late.
  void Frame(VirtualPads& pads) {
    pads.Pump(input, log);
    input.BeginFrame(1.0f / 60.0f);
  }
  bool Logged(std::string_view fragment) const {
    for (const auto& line : lines) {
      if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
  }
  // The GUID SDL gives the odd stick (it depends only on its name, vendor and product).
  static std::string OddStickGuid() {
    VirtualPads pads;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string.
    EXPECT_TRUE(pads.started()) << pads.error();
    // Plugs the stick in just to ask for its GUID. These pads are gone on return, before the
    // caller starts its own.
    return pads.Guid(pads.PlugJoystick(kStickName, kVendor, kProduct));
  }
  // A mapping that puts the odd stick's A on button 3 and its left stick's x on axis 1, so a
  // reading proves the mapping was used rather than a guess.
  static std::string OddStickMapping(const std::string& guid) {
    // The line is the GUID, the name, then pairs of pad control and joystick control. 'a:b3' and
    // 'leftx:a1' must agree with kOddA and kOddLeftX.
    return guid + "," + kStickName + ",a:b3,b:b1,x:b2,y:b0,start:b6,leftx:a1,lefty:a0,platform:Linux,";
  }

  Log log;
  std::vector<std::string> lines;
  Input input;
};

TEST_F(PadsTest, APadPluggedInAndOutMidFlightLetsGoOfWhatItHeld) {
  VirtualPads pads;
  ASSERT_TRUE(pads.started()) << pads.error();
  Frame(pads);
  EXPECT_EQ(input.padCount(), 0);

  const auto pad = pads.PlugController();
  ASSERT_GE(pad, 0) << pads.error();
  Frame(pads);
  EXPECT_EQ(input.padCount(), 1);
  // The list holds the changes of the latest frame: one entry here for the connect, and again a
  // single entry after the unplug.
  ASSERT_EQ(input.padChanges().size(), 1u);
  EXPECT_TRUE(input.padChanges()[0].connected);
  EXPECT_TRUE(Logged("gamepad connected: Virtual Controller"));

  // Held down and pushed on purpose when the pad is pulled out, so that the input has something to
  // let go of.
  pads.SetButton(pad, SDL_CONTROLLER_BUTTON_A, true);
  pads.SetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, Raw(-1.0f));  // pushed up
  Frame(pads);
  EXPECT_TRUE(input.GetKeyDown(Key::JoystickButton(0)));
  EXPECT_NEAR(input.GetAxisRaw("Vertical"), 1.0f, 1e-4f);

  pads.Unplug(pad);
  Frame(pads);
  EXPECT_TRUE(input.GetKeyUp(Key::JoystickButton(0))) << "a held button is let go with its pad";
  EXPECT_FALSE(input.GetKey(Key::JoystickButton(0)));
  EXPECT_EQ(input.GetAxisRaw("Vertical"), 0.0f) << "the stick of a gone pad reads centred";
  EXPECT_EQ(input.padCount(), 0);
  ASSERT_EQ(input.padChanges().size(), 1u);
  EXPECT_FALSE(input.padChanges()[0].connected);
  EXPECT_TRUE(Logged("gamepad disconnected"));

  // Plugged in again, it works as before.
  const auto again = pads.PlugController();
  Frame(pads);
  EXPECT_EQ(input.padCount(), 1);
  pads.SetButton(again, SDL_CONTROLLER_BUTTON_START, true);
  Frame(pads);
  // Start is joystick button 7 in the engine's numbering, as A is 0, X is 2 and Y is 3 in these
  // tests.
  EXPECT_TRUE(input.GetKeyDown(Key::JoystickButton(7)));
}

TEST_F(PadsTest, TwoPadsShareButtonsUntilTheLastLetsGoAndSticksFollowTheFurthest) {
  VirtualPads pads;
  ASSERT_TRUE(pads.started()) << pads.error();
  const auto first = pads.PlugController();
  const auto second = pads.PlugController();
  Frame(pads);
  EXPECT_EQ(input.padCount(), 2);
  EXPECT_EQ(input.padChanges().size(), 2u);

  // Both pads feed the same joystick button 2. It goes down with the first press and up with the
  // last release, so the steps overlap the two holds.
  pads.SetButton(first, SDL_CONTROLLER_BUTTON_X, true);
  Frame(pads);
  pads.SetButton(second, SDL_CONTROLLER_BUTTON_X, true);
  Frame(pads);
  EXPECT_FALSE(input.GetKeyDown(Key::JoystickButton(2)))
      << "a second pad pressing a held button is no new press";
  pads.SetButton(first, SDL_CONTROLLER_BUTTON_X, false);
  Frame(pads);
  EXPECT_TRUE(input.GetKey(Key::JoystickButton(2))) << "still held on the second pad";
  pads.Unplug(first);
  Frame(pads);
  EXPECT_TRUE(input.GetKey(Key::JoystickButton(2))) << "unplugging the other pad lets go of nothing";
  pads.SetButton(second, SDL_CONTROLLER_BUTTON_X, false);
  Frame(pads);
  EXPECT_TRUE(input.GetKeyUp(Key::JoystickButton(2)));

  // A pad plugged in with its stick already pushed and a button down counts from the start.
  const auto third = pads.PlugController();
  // The second pad's 0.5 and the third's -1 compete for one axis. The larger distance from the
  // centre wins whatever its sign, so -1 is read.
  pads.SetAxis(second, SDL_CONTROLLER_AXIS_RIGHTX, Raw(0.5f));
  pads.SetAxis(third, SDL_CONTROLLER_AXIS_RIGHTX, Raw(-1.0f));
  pads.SetButton(third, SDL_CONTROLLER_BUTTON_Y, true);
  Frame(pads);
  EXPECT_TRUE(input.GetKeyDown(Key::JoystickButton(3)));
  EXPECT_NEAR(input.GetAxisRaw("RightHorizontal"), -1.0f, 1e-4f);
  pads.Unplug(third);
  Frame(pads);
  // With the third pad gone the second one's stick counts again: its 0.5 less the dead zone of
  // 0.2, stretched over the remaining 0.8, gives 0.375.
  EXPECT_NEAR(input.GetAxisRaw("RightHorizontal"), (0.5f - 0.2f) / 0.8f, 1e-3f);
  EXPECT_EQ(input.padCount(), 1);
}

TEST_F(PadsTest, SticksReadThroughARadialDeadZone) {
  struct Case {
    const char* name;
    float x, y;             // as SDL reports them: y down
    float horizontal, vertical;
  };
  // The zone is measured on the stick's length, not on each axis. The diagonal 0.13, 0.13 has
  // length 0.184, inside 0.2, and reads zero. -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, with the sign
  // turned because up is positive. In the last row the length is about 0.510, so the result is
  // about 0.387 long in the same direction: 0.380 across and -0.076 down.
  const Case cases[] = {
      {"centre", 0.0f, 0.0f, 0.0f, 0.0f},
      {"inside on a diagonal", 0.13f, 0.13f, 0.0f, 0.0f},
      {"just inside on an axis", 0.19f, 0.0f, 0.0f, 0.0f},
      {"full right", 1.0f, 0.0f, 1.0f, 0.0f},
      {"halfway up", 0.0f, -0.6f, 0.0f, 0.5f},
      // A small cross-axis value survives beside a large one (a square dead zone would drop it).
      {"mostly right, a little down", 0.5f, 0.1f, 0.5f / std::sqrt(0.26f) * (std::sqrt(0.26f) - 0.2f) / 0.8f,
       -0.1f / std::sqrt(0.26f) * (std::sqrt(0.26f) - 0.2f) / 0.8f},
  };
  VirtualPads pads;
  ASSERT_TRUE(pads.started()) << pads.error();
  const auto pad = pads.PlugController();
  Frame(pads);
  for (const Case& c : cases) {
    pads.SetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, Raw(c.x));
    pads.SetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, Raw(c.y));
    Frame(pads);
    // The tolerance leaves room for the rounding to 16-bit steps in Raw.
    EXPECT_NEAR(input.GetAxisRaw("Horizontal"), c.horizontal, 1e-3f) << c.name;
    EXPECT_NEAR(input.GetAxisRaw("Vertical"), c.vertical, 1e-3f) << c.name;
  }
  EXPECT_LE(std::hypot(input.GetAxisRaw("Horizontal"), input.GetAxisRaw("Vertical")), 1.0f);
}

TEST_F(PadsTest, APadWithoutAMappingIsReportedWithTheFileToAddOneTo) {
  // The folder is not created, so there is no file to read, yet the report must still name this
  // path as the place for a mapping.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "no-such-folder" / "pads.txt";
  VirtualPads pads(file);
  ASSERT_TRUE(pads.started()) << pads.error();
  const auto pad = pads.PlugJoystick(kStickName, kVendor, kProduct);
  ASSERT_GE(pad, 0) << pads.error();
  Frame(pads);
  // A second frame with the same stick gives a repeated report the chance to show up in the count
  // below.
  Frame(pads);
  int reports = 0;
  for (const auto& line : lines) {
    if (line.find("'Odd Stick'") != std::string::npos && line.find("has no mapping") != std::string::npos) {
      ++reports;
      EXPECT_NE(line.find(file.string()), std::string::npos) << line;
      EXPECT_NE(line.find(pads.Guid(pad)), std::string::npos)
          << "the GUID a mapping line starts with: " << line;
    }
  }
  EXPECT_EQ(reports, 1) << "reported once, not every frame";
  EXPECT_EQ(input.padCount(), 0);
  // Button 0 is a raw joystick button here, since without a mapping there is no A button to press.
  pads.SetButton(pad, 0, true);
  Frame(pads);
  EXPECT_FALSE(input.anyKey()) << "an unmapped joystick presses nothing";
}

TEST_F(PadsTest, TheDefaultMappingsFileIsInThePlayersConfigFolder) {
  // Just the application's folder name and the file name are checked, because what comes before
  // them depends on the player's environment.
  const std::string path = SdlGamepads::PlayerMappingsFile("drone-game").string();
  EXPECT_NE(path.find("drone-game"), std::string::npos) << path;
  EXPECT_NE(path.find("gamecontrollerdb.txt"), std::string::npos) << path;
}

TEST_F(PadsTest, AMappingFromThePlayersFileMakesAJoystickAPadEvenWhenPluggedInFirst) {
  // Asked for before the pads below exist, because the mapping file has to hold the GUID before
  // they are made.
  const std::string guid = OddStickGuid();
  ASSERT_FALSE(guid.empty());
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "pads-mapping-file";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "gamecontrollerdb.txt";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // read. The comment line in it does not count as a mapping, hence 'mappings: 1' below.
  std::ofstream(file) << "# the player's own pads\n" << OddStickMapping(guid) << "\n";

  VirtualPads pads(file);
  ASSERT_TRUE(pads.started()) << pads.error();
  const auto pad = pads.PlugJoystick(kStickName, kVendor, kProduct);
  Frame(pads);  // the file is read on the first pump, after the stick came in
  EXPECT_TRUE(Logged("gamepad mappings: 1 from " + file.string()));
  EXPECT_TRUE(Logged("gamepad connected: Odd Stick"));
  EXPECT_FALSE(Logged("has no mapping"));
  EXPECT_EQ(input.padCount(), 1);

  // Presses raw button 3 and moves raw axis 1. An unmapped reading, or a guess that took button 0
  // for A, would fail the checks below.
  pads.SetButton(pad, kOddA, true);
  pads.SetAxis(pad, kOddLeftX, Raw(-1.0f));
  Frame(pads);
  EXPECT_TRUE(input.GetKey(Key::JoystickButton(0))) << "joystick button 3 is the pad's A";
  EXPECT_NEAR(input.GetAxisRaw("Horizontal"), -1.0f, 1e-4f) << "joystick axis 1 is the left stick's x";
  std::filesystem::remove_all(folder);
}

TEST_F(PadsTest, AMappingsFileOfNonsenseAddsNothingAndSaysSo) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "pads-nonsense";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "gamecontrollerdb.txt";
  // Three kinds of bad line: plain words, control bytes with empty fields, and one of 3000
  // characters. None may count as a mapping or stop the pump from going on to report the stick.
  std::ofstream(file) << "not a mapping\n\x01\x02,,,\n" << std::string(3000, 'x') << "\n";
  VirtualPads pads(file);
  ASSERT_TRUE(pads.started()) << pads.error();
  pads.PlugJoystick(kStickName, kVendor, kProduct);
  Frame(pads);
  EXPECT_TRUE(Logged("gamepad mappings: 0 from " + file.string()));
  EXPECT_TRUE(Logged("has no mapping"));
  EXPECT_EQ(input.padCount(), 0);
  std::filesystem::remove_all(folder);
}

TEST_F(PadsTest, AMappingFromTheEnvironmentMakesAJoystickAPad) {
  const std::string guid = OddStickGuid();
  ASSERT_FALSE(guid.empty());
  // Set before the pads start, because SDL reads this variable when its controller support starts
  // up.
  setenv("SDL_GAMECONTROLLERCONFIG", OddStickMapping(guid).c_str(), 1);
  {
    VirtualPads pads;
    ASSERT_TRUE(pads.started()) << pads.error();
    const auto pad = pads.PlugJoystick(kStickName, kVendor, kProduct);
    Frame(pads);
    EXPECT_TRUE(Logged("gamepad connected: Odd Stick"));
    EXPECT_EQ(input.padCount(), 1);
    pads.SetButton(pad, kOddA, true);
    Frame(pads);
    EXPECT_TRUE(input.GetKeyDown(Key::JoystickButton(0)));
  }
  // The inner block has already shut the pads down. Clearing the variable keeps the mapping from
  // reaching later tests in this process that expect the odd stick to have none.
  unsetenv("SDL_GAMECONTROLLERCONFIG");
}

}  // namespace
}  // namespace engine
