/*
 * Loads the menu scene, feeds it key events and steps its frames, then reads labels, panel
 * visibility and the selection back from the live scene. The lookups go by object name in whatever
 * is loaded, so Open has to come first.
 */
#include "tests/game/menus/MenuTestSupport.h"

#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace game::test {

void MenuTest::Open() {
  world.Load("Main Menu");
  world.Frame();
}

std::string MenuTest::Text(std::string_view object) { return world.Get<engine::Text>(object).text; }

bool MenuTest::Showing(std::string_view panel) { return world.Object(panel).activeInHierarchy(); }

std::vector<std::string> MenuTest::ShownPanels() {
  std::vector<std::string> shown;
  for (const char* panel : {"Main Panel", "Level Panel", "Options Panel", "Reward Panel", "Help Panel",
                            "Game Type Panel", "Keys Panel", "FOV Panel", "Rate Panel", "Sticks Panel", "Replays Panel"}) {
    if (Showing(panel)) shown.emplace_back(panel);
  }
  return shown;
}

std::string MenuTest::Selected() {
  const engine::EventSystem* events = engine::EventSystem::Find(world.engine().world());
  const engine::SceneObject* selected = events ? events->selected() : nullptr;
  return selected ? selected->name() : std::string();
}

void MenuTest::Press(engine::KeyCodeValue key) {
  world.KeyDown(key);
  // A frame runs while the key is held, so the press and the release reach the menu separately.
  world.Frame();
  world.KeyUp(key);
  world.Frame();
}

}  // namespace game::test
