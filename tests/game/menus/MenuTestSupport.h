#pragma once
// The menu scene in a test: "Main Menu" loaded with whatever the test stored first, its first
// frame run, and short ways to its behaviours, labels and panels.

#include <string>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "game/menus/LevelManager.h"
#include "game/menus/MainMenuManager.h"
#include "tests/game/support/GameTestSupport.h"

namespace game::test {

class MenuTest : public ::testing::Test {
 protected:
  // Loads the menu (after the test has stored what it needs) and runs its first frame.
  void Open();

  MainMenuManager& menu() { return world.Get<MainMenuManager>("Main Menu Manager"); }
  LevelManager& levels() { return world.Get<LevelManager>("Main Menu Manager"); }
  std::string Text(std::string_view object);
  bool Showing(std::string_view panel);
  // The names of the menu panels showing now.
  std::vector<std::string> ShownPanels();
  // The selected control's name, or "" when none.
  std::string Selected();
  // One press and release of a key, a frame each.
  void Press(engine::KeyCodeValue key);
  std::int32_t Pref(std::string_view key) { return world.prefs().GetInt(key); }

  GameWorld world;
};

}  // namespace game::test
