// Gamepads plugged in and out during a flight, through SDL's virtual joysticks: an unplugged
// pad pauses the game with a message, plugging one in hands control back.

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/gameplay/GamepadWatch.h"
#include "tests/game/gameplay/GameplayTestSupport.h"
#include "tests/support/VirtualPads.h"

namespace game::test {
namespace {

using testing_support::VirtualPads;

// Plugs virtual pads in and out of a running circuit game and checks the pause, the notice on the
// pause panel and the drone's throttle. Pad events reach the game only through the fixture's
// Frame, which pumps them into the input before the world's frame; calling world.Frame directly
// would leave them waiting. What the tests separate is who paused the game: a pause caused by
// losing a pad ends when one is plugged in, while the player's own pause stays.
constexpr std::int16_t kFullUp = -32768;  // SDL's y axes point down

class GamepadWatchTest : public GameplayTest {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without virtual
    // pads.
    ASSERT_TRUE(pads.started()) << pads.error();
    Start(GameMode::CIRCUIT);
  }
  // One frame of the game with the pads' events taken first, as a windowed run does.
  void Frame() {
    // Pumped after the world's frame, an event would act one frame late, and the checks made after
    // a single Frame would fail.
    pads.Pump(world.input(), world.engine().log());
    world.Frame();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  bool PauseShowing() { return world.Object("Pause Panel").activeInHierarchy(); }
  std::string Notice() { return Text("Pause Panel Notice"); }
  const GamepadWatch& watch() { return world.Get<GamepadWatch>("UI Manager"); }
  // A plugged-in pad with its left stick held up (full throttle).
  std::int32_t PadOnThrottle() {
    const auto pad = pads.PlugController();
    // The plug-in is taken in by a frame of its own before the stick moves.
    Frame();
    pads.SetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, kFullUp);
    Frames(2);
    return pad;
  }

  VirtualPads pads;
};

TEST_F(GamepadWatchTest, UnpluggingInFlightPausesWithAMessageAndPluggingInResumesControl) {
  const auto pad = PadOnThrottle();
  EXPECT_FLOAT_EQ(drone().throttleModifier, 0.75f) << "the pad flies the drone";
  EXPECT_EQ(Notice(), "");

  pads.Unplug(pad);
  Frame();
  EXPECT_TRUE(manager().Paused);
  EXPECT_TRUE(PauseShowing());
  EXPECT_EQ(world.time().timeScale(), 0.0f);
  EXPECT_EQ(Notice(), watch().lostText);
  // The comparison above would also pass with an empty text, so the wording is checked too.
  EXPECT_NE(Notice().find("Gamepad disconnected"), std::string::npos);
  Frames(30);
  EXPECT_TRUE(manager().Paused) << "it waits for the pad";

  const auto again = PadOnThrottle();
  EXPECT_FALSE(manager().Paused);
  EXPECT_FALSE(PauseShowing());
  EXPECT_EQ(world.time().timeScale(), 1.0f);
  EXPECT_EQ(Notice(), "");
  EXPECT_EQ(Text("HUD Message"), "Gamepad connected");
  EXPECT_FLOAT_EQ(drone().throttleModifier, 0.75f) << "the new pad flies the drone";
  // Centring the stick shows that the throttle follows the new pad and is not a value left from
  // before.
  pads.SetAxis(again, SDL_CONTROLLER_AXIS_LEFTY, 0);
  Frame();
  EXPECT_FLOAT_EQ(drone().throttleModifier, 0.0f);
}

TEST_F(GamepadWatchTest, APauseThePlayerChoseIsNotLiftedByPluggingIn) {
  const auto pad = PadOnThrottle();
  // The player pauses first, so losing the pad only adds the notice; plugging in later removes the
  // notice and nothing else.
  ui().TogglePause();
  pads.Unplug(pad);
  Frame();
  EXPECT_TRUE(manager().Paused);
  EXPECT_EQ(Notice(), watch().lostText) << "the player learns why the pad no longer answers";
  PadOnThrottle();
  EXPECT_TRUE(manager().Paused) << "the player's own pause stays";
  EXPECT_EQ(Notice(), "");
}

TEST_F(GamepadWatchTest, ResumingByHandClearsTheMessageAndAPadLaterChangesNothing) {
  const auto pad = PadOnThrottle();
  pads.Unplug(pad);
  Frame();
  ASSERT_TRUE(manager().Paused);
  ui().TogglePause();  // Resume, with the keyboard
  // The watch notices the resume in this frame and drops pausedByPad. Were the flag still set, the
  // next plug-in would lift the pause chosen below.
  Frame();
  EXPECT_FALSE(manager().Paused);
  EXPECT_FALSE(watch().pausedByPad);
  EXPECT_EQ(Notice(), "");
  ui().TogglePause();
  PadOnThrottle();
  EXPECT_TRUE(manager().Paused) << "a pause chosen after resuming is the player's";
}

TEST_F(GamepadWatchTest, WithTwoPadsUnpluggingEitherPausesAndTheOtherStillCounts) {
  const auto first = pads.PlugController();
  const auto second = pads.PlugController();
  Frame();
  EXPECT_EQ(world.input().padCount(), 2);
  pads.Unplug(first);
  Frame();
  EXPECT_TRUE(manager().Paused) << "whoever was flying may have held that one";
  // The second pad was connected all along without ending the pause; it takes a new plug-in to do
  // that.
  const auto third = pads.PlugController();
  Frame();
  EXPECT_FALSE(manager().Paused);
  // Moves the pad that stayed connected, not the new one, to show it is still read.
  pads.SetAxis(second, SDL_CONTROLLER_AXIS_LEFTY, kFullUp);
  Frames(2);
  EXPECT_FLOAT_EQ(drone().throttleModifier, 0.75f);
  pads.Unplug(second);
  pads.Unplug(third);
  Frame();
  EXPECT_TRUE(manager().Paused);
  EXPECT_EQ(world.input().padCount(), 0);
}

TEST_F(GamepadWatchTest, AfterTheGameIsOverUnpluggingDoesNothing) {
  const auto pad = PadOnThrottle();
  // The game ends before the pad goes, so the missing pause comes from the game being over.
  manager().TimeUp();
  Frame();
  pads.Unplug(pad);
  Frame();
  EXPECT_FALSE(manager().Paused);
  EXPECT_FALSE(PauseShowing());
  EXPECT_EQ(Notice(), "");
}

}  // namespace
}  // namespace game::test
