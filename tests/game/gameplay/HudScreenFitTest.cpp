// The flight interface at window sizes from 800 x 600 to 3840 x 2160 and aspects from 4:3 to
// 21:9: the HUD, the pause, help and game-over panels keep their controls apart and on the
// screen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>


#include "engine/render/Renderer.h"
#include "game/gameplay/HUDMessage.h"
#include "tests/game/gameplay/GameplayTestSupport.h"
#include "tests/game/support/ScreenLayoutCheck.h"

namespace game::test {
namespace {

using testing::IsEmpty;

class HudScreenFit : public GameplayTest, public testing::WithParamInterface<engine::Vec2> {
 protected:
  void ExpectHolds(const char* root) {
    const engine::Vec2 screen = GetParam();
    ASSERT_TRUE(world.Object(root).activeInHierarchy()) << root;
    EXPECT_THAT(LayoutProblems(world.Object(root), screen), IsEmpty())
        << root << " at " << screen.x << " x " << screen.y;
  }
};

TEST_P(HudScreenFit, TheHudAndEveryPanelHold) {
  world.engine().renderer().SetScreenSize(GetParam());
  Start(GameMode::CIRCUIT);
  world.Run(0.5);
  // The longest kind of message the game shows, with the clock and the score running.
  world.Get<HUDMessage>("HUD Message").SetText("Goals remaining: 12");
  world.Frame();
  ExpectHolds("Game HUD");

  ui().TogglePause();
  world.Frame();
  ExpectHolds("Pause Panel");
  ui().SetHelpPanel();
  world.Frame();
  ExpectHolds("Help Panel");
  ui().TogglePause(true);
  world.Frame();

  manager().TimeUp();
  world.Run(3.0);  // the summary fades in and counts up
  ExpectHolds("Game Over Panel");
}

INSTANTIATE_TEST_SUITE_P(Windows, HudScreenFit, testing::ValuesIn(ScreensToFit()),
                         [](const testing::TestParamInfo<engine::Vec2>& c) { return ScreenName(c.param); });

}  // namespace
}  // namespace game::test
