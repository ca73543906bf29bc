#pragma once
// The level panel of the menu scene, on "Main Menu Manager" beside the main menu: browses the
// levels with their names, pictures and padlocks, unlocks a locked one for 100 credits (locks
// are counted by position in Levels: "LevelUnlocked" + position, position 0 always open), and
// once the main menu has stored the game mode, loads the level's scene (named after its Level).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/SharedTypes.h"
#include "game/menus/RefusalFlash.h"

namespace engine {
class Image;
class Text;
class Texture;
}  // namespace engine

namespace game {

class LevelManager : public engine::Behaviour {
 public:
  static constexpr int kLevelCost = 100;

  std::vector<Level> Levels;  // the carousel, expected in Level order
  std::vector<std::shared_ptr<engine::Texture>> LevelSprites;  // one picture per entry of Levels
  std::int32_t CurrentLevel = 0;
  engine::Ref<engine::Text> levelLabel;
  engine::Ref<engine::Image> levelImage;
  engine::Ref<engine::SceneObject> loadingLabel;
  engine::Ref<engine::Text> labelLevelSelect;
  engine::Ref<engine::SceneObject> iconPadlock;
  engine::Ref<engine::Text> labelCredits;

  void OnStart() override;

  void ClickedNextLevel();
  void ClickedPreviousLevel();
  void UpdateLevel();
  void UpdateCredits();
  void SelectLevel();
  void StartGame();
  bool IsLevelUnlocked(std::int32_t level) const;
  std::int32_t GetLevelCost(std::int32_t level) const;
  bool CanAffordLevel(std::int32_t level) const;
  void UnlockLevel(std::int32_t level);

  // How long a refused unlock shows on the select button.
  static constexpr float kRefusalSeconds = 1.5f;

 private:
  RefusalFlash selectRefusal_;
};

}  // namespace game
