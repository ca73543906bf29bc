#pragma once
// The main menu's Replays panel, on "Main Menu Manager": a level and a mode chosen with arrow
// buttons at the top, then the replays kept for them (ReplayRows) on pages of as many rows as
// the panel has. Choosing a row watches its replay; unreadable files are listed, dimmed, with
// the reason. MainMenuManager shows the panel and calls Refresh.
//
// Each entry of `rows` is a button "NAME" with the texts "NAME Title", "NAME Figures" and
// "NAME Status" below it; its click calls WatchRow with the row's position on the page.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/SharedTypes.h"
#include "game/menus/ReplayRows.h"

namespace engine {
class Text;
}

namespace game {

class ReplaysPanel : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> levelLabel;
  engine::Ref<engine::Text> modeLabel;
  engine::Ref<engine::Text> emptyLabel;  // shown when the level and mode keep nothing
  engine::Ref<engine::Text> pageLabel;   // "1 / 2", empty on a single page
  engine::Ref<engine::SceneObject> newerButton;
  engine::Ref<engine::SceneObject> olderButton;
  std::vector<engine::Ref<engine::SceneObject>> rows;

  // Lists the chosen level and mode again (the levels are LevelManager's when it is there).
  void Refresh();
  void NextLevel();
  void PreviousLevel();
  void NextMode();
  void PreviousMode();
  void NewerPage();
  void OlderPage();
  void WatchRow(std::int32_t onPage);
  // Starts on this level (the one the level panel shows), first page.
  void ShowLevel(std::int32_t level);

  GameMode mode() const;
  std::int32_t page() const { return page_; }
  const std::vector<ReplayRow>& listed() const { return listed_; }

 private:
  std::vector<Level> Levels() const;
  std::int32_t PageCount() const;
  void ShowPage();
  std::int32_t level_ = 0;
  std::int32_t mode_ = 0;  // in kModes
  std::int32_t page_ = 0;
  std::vector<ReplayRow> listed_;
};

}  // namespace game
