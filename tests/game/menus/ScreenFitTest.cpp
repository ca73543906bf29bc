// Every menu panel at window sizes from 800 x 600 to 3840 x 2160 and aspects from 4:3 to 21:9:
// no two controls overlap and none leaves the screen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>


#include "engine/render/Renderer.h"
#include "tests/game/menus/MenuTestSupport.h"
#include "tests/game/support/ScreenLayoutCheck.h"

namespace game::test {
namespace {

using testing::IsEmpty;

struct PanelCase {
  const char* panel;
  void (MainMenuManager::*open)();
};

const PanelCase kPanels[] = {
    {"Main Panel", &MainMenuManager::SetMainPanel},          {"Level Panel", &MainMenuManager::SetLevelPanel},
    {"Game Type Panel", &MainMenuManager::SetGameTypePanel}, {"Options Panel", &MainMenuManager::SetOptionsPanel},
    {"FOV Panel", &MainMenuManager::SetFOVPanel},            {"Keys Panel", &MainMenuManager::SetKeysPanel},
    {"Help Panel", &MainMenuManager::SetHelpPanel},          {"Rate Panel", &MainMenuManager::SetRatePanel}};

class MenuScreenFit : public MenuTest, public testing::WithParamInterface<engine::Vec2> {};

TEST_P(MenuScreenFit, EveryPanelsControlsStayApartAndOnTheScreen) {
  const engine::Vec2 screen = GetParam();
  world.engine().renderer().SetScreenSize(screen);
  Open();
  world.Run(1.5);  // the figures card slides in (a panel hidden mid-slide halts it)
  for (const PanelCase& c : kPanels) {
    (menu().*c.open)();
    world.Run(1.5);  // panels slide and grow in
    ASSERT_TRUE(Showing(c.panel)) << c.panel;
    EXPECT_THAT(LayoutProblems(world.Object(c.panel), screen), IsEmpty())
        << c.panel << " at " << screen.x << " x " << screen.y;
  }
}

TEST_P(MenuScreenFit, TheHangarHoldsForEveryDrone) {
  const engine::Vec2 screen = GetParam();
  world.engine().renderer().SetScreenSize(screen);
  Open();
  world.Run(1.5);
  for (int drone = 0; drone < 8; ++drone) {
    EXPECT_THAT(LayoutProblems(world.Object("Main Panel"), screen), IsEmpty())
        << "drone " << drone << " at " << screen.x << " x " << screen.y;
    menu().ClickedNextDrone();
    world.Run(0.5);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuScreenFit, testing::ValuesIn(ScreensToFit()),
                         [](const testing::TestParamInfo<engine::Vec2>& c) { return ScreenName(c.param); });

}  // namespace
}  // namespace game::test
