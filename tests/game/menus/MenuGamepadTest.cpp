// The menus with gamepads plugged in and out, through SDL's virtual joysticks: a pad plugged in
// mid-menu moves the selection and presses, one pulled out while held leaves nothing pressed.

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "tests/game/menus/MenuTestSupport.h"
#include "tests/support/VirtualPads.h"

namespace game::test {
namespace {

using testing_support::VirtualPads;

// Runs the menu with virtual pads feeding the engine's input. Frame pumps the pads before it
// advances the world, so a button change is already queued when the menu updates; calling
// world.Frame directly would leave pad changes undelivered. Tap runs one frame with the button
// down and one with it up, giving the menu a separate press and release.
class MenuGamepad : public MenuTest {
 protected:
  void Frame() {
    pads.Pump(world.input(), world.engine().log());
    world.Frame();
  }
  void Tap(std::int32_t pad, int button) {
    pads.SetButton(pad, button, true);
    Frame();
    pads.SetButton(pad, button, false);
    Frame();
  }
  VirtualPads pads;
};

TEST_F(MenuGamepad, APadPluggedInMidMenuNavigatesAndOnePulledOutWhileHeldLeavesNothingPressed) {
  ASSERT_TRUE(pads.started()) << pads.error();
  Open();
  ASSERT_EQ(Selected(), "Button Start");
  const auto pad = pads.PlugController();
  Frame();
  Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
  const std::string above = Selected();
  EXPECT_NE(above, "Button Start") << "the d-pad moves the selection";

  pads.SetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  Frame();
  // The selection is noted while the d-pad is still down, as the value that must survive the
  // unplugging.
  const std::string held = Selected();
  EXPECT_NE(held, above);
  pads.Unplug(pad);
  // Ninety frames give a direction that is wrongly still held time to repeat and move the
  // selection.
  for (int i = 0; i < 90; ++i) Frame();
  EXPECT_FALSE(world.input().anyKey()) << "the d-pad went away with its pad";
  EXPECT_EQ(Selected(), held) << "a stuck d-pad would keep moving the selection";
  EXPECT_EQ(world.input().padCount(), 0);
  EXPECT_TRUE(Showing("Main Panel")) << "the pad's going opens or closes nothing";

  Press(engine::Key::Up);
  EXPECT_NE(Selected(), held) << "the keyboard still works";

  // The Up key has just moved the selection away, so it is put back on Start before A is tapped.
  engine::EventSystem::Find(world.engine().world())->SetSelected(&world.Object("Button Start"));
  const auto again = pads.PlugController();
  Frame();
  Tap(again, SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(Showing("Level Panel")) << "a pad plugged in again presses the selected button";
}

}  // namespace
}  // namespace game::test
