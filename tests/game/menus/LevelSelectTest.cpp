// The level panel: locks and captions with a fresh store, unlocking for exactly 100 credits
// once, refusing with 99, the wrap, the pictures following the carousel, locks following the
// positions when the scene reorders the levels, and the mode stored before the level loads.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "game/core/SaveKeys.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace game::test {
namespace {

using testing::ElementsAre;

// Drives the level panel through the menu and reads back what a player would see, together with
// the values left in the store. A test that needs credits or an unlocked level writes them before
// OpenLevels, so the panel opens with them in place. Browsing moves CurrentLevel, and SelectLevel
// then acts on the position reached: it unlocks, refuses or goes on to the mode panel. Unlocks are
// kept under the position's number, as in LevelUnlocked1, and the tests rely on that link.
class LevelSelect : public MenuTest {
 protected:
  void OpenLevels() {
    Open();
    menu().SetLevelPanel();
  }
  bool Padlocked() { return Showing("Level Padlock"); }
};

TEST_F(LevelSelect, WithAFreshStoreOnlyTheFirstLevelIsOpen) {
  OpenLevels();
  EXPECT_EQ(Text("Label Level Name"), "Park");
  EXPECT_EQ(Text("Label Level Select"), "SELECT");
  EXPECT_FALSE(Padlocked());
  EXPECT_EQ(Text("Label Level Credits"), "CREDITS: 0");
  for (const char* name : {"Industrial", "Hills", "Skatepark", "Forest"}) {
    levels().ClickedNextLevel();
    EXPECT_EQ(Text("Label Level Name"), name);
    EXPECT_TRUE(Padlocked()) << name;
    EXPECT_EQ(Text("Label Level Select"), "100 CREDITS") << name;
  }
}

// Stepping back from position 0 lands on 4, the last of five, and one step forward returns to 0.
// The closing inequality matters: if both ends shared one sprite, the two texture checks would
// pass even with a picture that never changed.
TEST_F(LevelSelect, BrowsingWrapsAndEachLevelShowsItsOwnPicture) {
  OpenLevels();
  const auto& image = world.Get<engine::Image>("Level Picture");
  levels().ClickedPreviousLevel();
  EXPECT_EQ(levels().CurrentLevel, 4);
  EXPECT_EQ(Text("Label Level Name"), "Forest");
  EXPECT_EQ(image.texture, levels().LevelSprites[4]);
  levels().ClickedNextLevel();
  EXPECT_EQ(levels().CurrentLevel, 0);
  EXPECT_EQ(image.texture, levels().LevelSprites[0]);
  EXPECT_NE(levels().LevelSprites[0], levels().LevelSprites[4]);
}

// One step forward reaches position 1, so the first press takes 100 - 100 = 0 credits and stores
// LevelUnlocked1. The second press happens with 0 credits left, which shows that an unlocked level
// needs no credits to go on.
TEST_F(LevelSelect, ExactlyOneHundredCreditsUnlocksALevelOnceWithoutMovingOn) {
  world.prefs().SetInt(keys::Credits, 100);
  OpenLevels();
  levels().ClickedNextLevel();
  levels().SelectLevel();
  EXPECT_EQ(Pref(keys::Credits), 0);
  EXPECT_EQ(Pref("LevelUnlocked1"), 1);
  EXPECT_EQ(Text("Label Level Credits"), "CREDITS: 0");
  EXPECT_EQ(Text("Label Level Select"), "SELECT");
  EXPECT_FALSE(Padlocked());
  EXPECT_THAT(ShownPanels(), ElementsAre("Level Panel")) << "the first press only unlocks";
  EXPECT_FALSE(Showing("Loading Label"));
  levels().SelectLevel();
  EXPECT_EQ(Pref(keys::Credits), 0) << "an open level is never charged again";
  EXPECT_THAT(ShownPanels(), ElementsAre("Game Type Panel"));
  EXPECT_TRUE(Showing("Loading Label")) << "seen on the mode panel while the level loads";
}

TEST_F(LevelSelect, NinetyNineCreditsUnlockNothing) {
  world.prefs().SetInt(keys::Credits, 99);
  OpenLevels();
  levels().ClickedNextLevel();
  levels().SelectLevel();
  // HasKey tells a key that was never written from one stored as 0, which reading the value alone
  // might not.
  EXPECT_EQ(Pref(keys::Credits), 99);
  EXPECT_FALSE(world.prefs().HasKey("LevelUnlocked1"));
  EXPECT_TRUE(Padlocked());
  EXPECT_THAT(ShownPanels(), ElementsAre("Level Panel"));
  EXPECT_TRUE(world.Get<engine::AudioSource>("Main Menu Manager").isPlaying()) << "the refusal sound";
  // Called directly for position 2, past SelectLevel and while position 1 is showing, so the
  // refusal has to come from UnlockLevel.
  levels().UnlockLevel(2);
  EXPECT_FALSE(world.prefs().HasKey("LevelUnlocked2")) << "UnlockLevel checks the credits itself";
}

TEST_F(LevelSelect, LocksFollowPositionsWhenTheSceneReordersTheLevels) {
  world.prefs().SetInt("LevelUnlocked1", 1);
  OpenLevels();
  // The list shrinks from five to three, and UpdateLevel is called so the labels and padlock are
  // read for the new one. Position 2 stays locked although it now holds Park, and a third step
  // wraps from 2 to 0.
  levels().Levels = {Level::Forest, Level::Hills, Level::Park};
  levels().UpdateLevel();
  EXPECT_EQ(Text("Label Level Name"), "Forest");
  EXPECT_FALSE(Padlocked()) << "position 0 is open, whichever level sits there";
  levels().ClickedNextLevel();
  EXPECT_EQ(Text("Label Level Name"), "Hills");
  EXPECT_FALSE(Padlocked()) << "position 1 was unlocked";
  levels().ClickedNextLevel();
  EXPECT_TRUE(Padlocked());
  levels().ClickedNextLevel();
  EXPECT_EQ(levels().CurrentLevel, 0) << "the wrap follows the new length";
}

TEST_F(LevelSelect, AModeButtonStoresTheModeAndLoadsTheLevelOnShow) {
  world.prefs().SetInt("LevelUnlocked1", 1);
  OpenLevels();
  levels().ClickedNextLevel();
  levels().SelectLevel();
  menu().ClickGameType(static_cast<std::int32_t>(GameMode::TIMETRIAL));
  // Read before another frame runs, so the mode must be stored within the click; the scene is
  // checked only after the frame that follows.
  EXPECT_EQ(Pref(keys::GameType), 3);
  world.Frame();
  EXPECT_EQ(world.engine().scenes().currentScene(), "Industrial");
}

}  // namespace
}  // namespace game::test
