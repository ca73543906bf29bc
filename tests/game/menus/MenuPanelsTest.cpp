// The menu's panels: one at a time, Escape and the gamepad's back buttons return to the main
// panel while each panel's own back button goes back one panel,
// the hangar refreshed on every return, a pending key capture dropped, the selection kept on the
// panel showing, the rating prompt shown once, the rating address opened only when it is a web
// page, the reward panel reached from the main panel (and a request without a broker), and
// quitting.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/KeyCodes.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectLayout.h"
#include "game/core/KeyManager.h"
#include "game/core/SaveKeys.h"
#include "game/gameplay/UIManager.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace game::test {
namespace {

namespace Key = engine::Key;
using testing::ElementsAre;
using testing::IsEmpty;

// Checks which panel shows, what is selected and what is stored as the menu is driven by direct
// calls, button clicks and key presses. Tests open the menu first, after seeding any preferences
// it must start with, and run frames where the selection or a scene change needs time to settle.
// ShownPanels returns the whole list of visible panels, so matching it against one name also
// proves that the others are hidden. Two parameterised fixtures repeat one scenario over a table
// of cases.
class MenuPanels : public MenuTest {};

TEST_F(MenuPanels, EveryPanelOperationLeavesExactlyItsPanelShowing) {
  Open();
  // The operations run one after another in the same menu, so a panel left open by the previous
  // entry fails the next check. SetMainPanel comes last so that it has to replace another panel
  // instead of finding the main one already open.
  const std::pair<void (MainMenuManager::*)(), const char*> cases[] = {
      {&MainMenuManager::SetLevelPanel, "Level Panel"},     {&MainMenuManager::SetOptionsPanel, "Options Panel"},
      {&MainMenuManager::SetFOVPanel, "FOV Panel"},         {&MainMenuManager::SetGameTypePanel, "Game Type Panel"},
      {&MainMenuManager::SetRewardPanel, "Reward Panel"},   {&MainMenuManager::SetHelpPanel, "Help Panel"},
      {&MainMenuManager::SetKeysPanel, "Keys Panel"},       {&MainMenuManager::SetRatePanel, "Rate Panel"},
      {&MainMenuManager::SetReplaysPanel, "Replays Panel"}, {&MainMenuManager::SetMainPanel, "Main Panel"}};
  for (const auto& [operation, panel] : cases) {
    (menu().*operation)();
    EXPECT_THAT(ShownPanels(), ElementsAre(panel));
  }
  menu().DisableAllPanels();
  EXPECT_THAT(ShownPanels(), IsEmpty());
}

// One panel with two ways out of it. For KeysByBack, joystick button 6 goes from the keys panel
// straight to Main Panel, while Keys Back Button leads only to Options Panel.
struct BackCase {
  const char* name;
  void (MainMenuManager::*open)();
  engine::KeyCodeValue key;
  const char* backButton;  // the panel's own back button
  const char* oneBack;     // where that button leads
};

class GoingBack : public MenuTest, public testing::WithParamInterface<BackCase> {};

TEST_P(GoingBack, TheBackKeysReturnToTheMainPanelAndEachBackButtonGoesOnePanelBack) {
  Open();
  (menu().*GetParam().open)();
  world.Frame();
  Press(GetParam().key);
  EXPECT_THAT(ShownPanels(), ElementsAre("Main Panel"));

  (menu().*GetParam().open)();
  // The key press has already left the panel, so it is opened a second time and given a frame
  // before its own button is tried.
  world.Frame();
  world.Get<engine::Button>(GetParam().backButton).Click();
  EXPECT_THAT(ShownPanels(), ElementsAre(GetParam().oneBack));
}

// GoogleTest builds the test names from the name field, so names must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoingBack,
    testing::Values(BackCase{"ModesByEscape", &MainMenuManager::SetGameTypePanel, Key::Escape,
                             "Button Game Type Back", "Level Panel"},
                    BackCase{"KeysByBack", &MainMenuManager::SetKeysPanel, Key::JoystickButton(6), "Keys Back Button",
                             "Options Panel"},
                    BackCase{"FieldsOfViewByStart", &MainMenuManager::SetFOVPanel, Key::JoystickButton(7),
                             "FOV Back Button", "Options Panel"},
                    BackCase{"ReplaysByEscape", &MainMenuManager::SetReplaysPanel, Key::Escape, "Replays Back",
                             "Main Panel"},
                    BackCase{"ReplaysByB", &MainMenuManager::SetReplaysPanel, Key::JoystickButton(1), "Replays Back",
                             "Main Panel"},
                    BackCase{"LevelsByB", &MainMenuManager::SetLevelPanel, Key::JoystickButton(1),
                             "Button Level Back", "Main Panel"}),
    [](const testing::TestParamInfo<BackCase>& c) { return std::string(c.param.name); });

TEST_F(MenuPanels, ReturningToTheMainPanelRefreshesTheHangarALittleLater) {
  Open();
  menu().SetLevelPanel();
  world.prefs().SetInt(keys::Credits, 60);  // as a reward granted meanwhile would
  Press(Key::Escape);
  // The store already holds 60 here, but the label keeps the 0 it was opened with until the
  // delayed refresh, which must have run within the next 0.15 seconds.
  EXPECT_EQ(Text("Label Credits"), "Credits: 0") << "not at once";
  world.Run(0.15);
  EXPECT_EQ(Text("Label Credits"), "Credits: 60");
}

// Covers two ways out while a capture is waiting: a direct SetMainPanel call, then Escape. In the
// second, Escape is itself a key press that the capture could take as the new binding, so the
// absence of CustomKeyHover shows that it was not stored.
TEST_F(MenuPanels, ShowingTheMainPanelDropsAKeyCaptureStillWaiting) {
  Open();
  menu().SetKeysPanel();
  KeyManager::Instance->RebindKey("Hover");
  ASSERT_TRUE(KeyManager::Instance->WaitingForKey);
  menu().SetMainPanel();
  EXPECT_FALSE(KeyManager::Instance->WaitingForKey);
  menu().SetKeysPanel();
  KeyManager::Instance->RebindKey("Hover");
  Press(Key::Escape);
  EXPECT_FALSE(KeyManager::Instance->WaitingForKey) << "going back from the keys drops it too";
  EXPECT_FALSE(world.prefs().HasKey("CustomKeyHover"));
}

TEST_F(MenuPanels, TheSelectionMovesToTheFirstControlOfThePanelShowing) {
  Open();
  EXPECT_EQ(Selected(), "Button Start");
  menu().SetLevelPanel();
  world.Frame();
  EXPECT_EQ(Selected(), "Button Select Level");
  menu().SetGameTypePanel();
  world.Frame();
  EXPECT_EQ(Selected(), "Button Free Flight");
  // Going back must choose the selection afresh: Button Free Flight belongs to the panel just
  // left, and keeping it would leave the selection on a hidden control.
  world.Get<engine::Button>("Button Game Type Back").Click();
  world.Frame();
  EXPECT_EQ(Selected(), "Button Select Level");
}

TEST_F(MenuPanels, BackFromALevelTheSelectionIsOnStartEvenWithTheMouseRestingOnQuit) {
  Open();
  // The position is copied while the menu is loaded, because the button is looked up in the
  // current scene and the next step loads a level.
  const engine::Vec2 quit = world.Get<engine::Button>("Button Quit").rect()->worldRect().centre();
  world.Load("Park");
  world.Frame();
  // The player clicked the level's quit button where the menu's QUIT button is.
  world.input().Queue(engine::InputEvent::MouseMove(quit));
  world.Frame();
  world.Get<UIManager>("UI Manager").Quit();
  world.Frames(3);
  ASSERT_EQ(world.engine().scenes().currentScene(), "Main Menu");
  EXPECT_EQ(Selected(), "Button Start");
  // Return presses whatever is selected, so this fails if the resting pointer has taken the
  // selection to the quit button.
  Press(Key::Return);
  EXPECT_FALSE(world.engine().quitRequested()) << "a reflex Enter must not quit";
  EXPECT_TRUE(Showing("Level Panel"));
  // Moving the mouse still selects what it is moved onto.
  Press(Key::Escape);
  // The pointer already rests on the button, so it is first moved 300 units away and a frame is
  // run. The second move is then a real change of position, which is what should select.
  world.input().Queue(engine::InputEvent::MouseMove(quit + engine::Vec2(0, 300)));
  world.Frame();
  world.input().Queue(engine::InputEvent::MouseMove(quit));
  world.Frame();
  EXPECT_EQ(Selected(), "Button Quit");
}

// One starting state of the store and whether the prompt is expected: gamesStarted and seen are
// written to it before the menu opens.
struct RateCase {
  const char* name;
  int gamesStarted;
  int seen;
  bool shown;
};

class RatingPrompt : public MenuTest, public testing::WithParamInterface<RateCase> {};

TEST_P(RatingPrompt, ShowsOnceAfterTheFifthGameStarted) {
  world.prefs().SetInt(keys::NumGamesAll, GetParam().gamesStarted);
  world.prefs().SetInt(keys::SeenRate, GetParam().seen);
  Open();
  EXPECT_THAT(ShownPanels(), ElementsAre(GetParam().shown ? "Rate Panel" : "Main Panel"));
  // The flag ends at 1 if the prompt was just shown or had been seen before, and stays 0
  // otherwise: FourGames expects 0, FiveGames and AlreadySeen expect 1.
  EXPECT_EQ(Pref(keys::SeenRate), GetParam().shown || GetParam().seen ? 1 : 0);
  if (!GetParam().shown) return;
  EXPECT_EQ(Selected(), "Button Rate");
  // Opening again with the same store leaves the game count at five or more, so only the stored
  // flag can hold the prompt back.
  Open();
  EXPECT_THAT(ShownPanels(), ElementsAre("Main Panel")) << "never twice";
}

// Four and five games sit on either side of the threshold, forty shows that it is a minimum and
// not an exact match, and nine with the flag set shows that the flag wins over the count.
INSTANTIATE_TEST_SUITE_P(Cases, RatingPrompt,
                         testing::Values(RateCase{"FourGames", 4, 0, false}, RateCase{"FiveGames", 5, 0, true},
                                         RateCase{"ManyGames", 40, 0, true}, RateCase{"AlreadySeen", 9, 1, false}),
                         [](const testing::TestParamInfo<RateCase>& c) { return std::string(c.param.name); });

TEST_F(MenuPanels, TheRatingPageOpensOnlyForWebAddressesAndReturnsToTheMainPanel) {
  Open();
  menu().storeURL = "https://example.org/rate?game=1";
  menu().SetRatePanel();
  menu().OpenRatingPage();
  EXPECT_TRUE(world.Logged("open URL: https://example.org/rate?game=1")) << "headless runs log it";
  EXPECT_THAT(ShownPanels(), ElementsAre("Main Panel"));
  // A refused address must still close the rating panel, so the panel is opened anew for each one
  // and the return is checked every time.
  for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", ""}) {
    menu().storeURL = address;
    menu().SetRatePanel();
    menu().OpenRatingPage();
    EXPECT_THAT(ShownPanels(), ElementsAre("Main Panel"));
  }
  // The counts cover the whole log: one opening from the first address and three refusals from the
  // loop, so a refused address that was opened as well would raise the first count to 2.
  int opened = 0, refused = 0;
  for (const std::string& line : world.logLines()) {
    opened += line.find("open URL: ") != std::string::npos;
    refused += line.find("is not a web address") != std::string::npos;
  }
  EXPECT_EQ(opened, 1) << "only the web page";
  EXPECT_EQ(refused, 3);
}

TEST_F(MenuPanels, TheFreeCreditsButtonLeadsToTheRewardPanelAndWithoutABrokerAskingChangesNothing) {
  world.prefs().SetInt(keys::Credits, 5);
  Open();
  EXPECT_FALSE(Showing("Reward Panel"));
  world.Get<engine::Button>("Button Free Credits").Click();
  EXPECT_THAT(ShownPanels(), ElementsAre("Reward Panel"));

  // A build without the advert broker: the request is logged and goes nowhere.
  world.engine().world().Destroy(&world.Object("Ad Manager"));
  world.Frame();
  menu().ShowReward();
  // A full second passes before the credits are read, so a reward paid late would show as well.
  world.Run(1.0);
  EXPECT_EQ(Pref(keys::Credits), 5);
  EXPECT_TRUE(world.Logged("no advert broker"));
  EXPECT_THAT(ShownPanels(), ElementsAre("Reward Panel"));
}

TEST_F(MenuPanels, QuitEndsTheProgram) {
  Open();
  // Checked beforehand so that the request seen afterwards can only come from QuitGame.
  EXPECT_FALSE(world.engine().quitRequested());
  menu().QuitGame();
  EXPECT_TRUE(world.engine().quitRequested());
}

}  // namespace
}  // namespace game::test
