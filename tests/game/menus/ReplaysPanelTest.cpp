// The main menu's Replays panel: the kept replays of the chosen level and mode newest first with
// their score and clock (in a time trial the best run first, each trial finished or not), files
// that cannot be read listed with the reason, an empty list saying so, pages of six, and a row
// chosen by click, Enter or touch asking the engine to watch exactly that file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCodes.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectLayout.h"
#include "game/menus/ReplaysPanel.h"
#include "game/replay/ReplayStore.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace game::test {
namespace {

namespace Key = engine::Key;
using testing::HasSubstr;

// Fixture for the panel's tests: each keeps its games in the store first, then opens the panel and
// reads the rows back as text. The store's root is derived from the world's own prefs file, which
// is how a kept game reaches the list.
class ReplaysMenu : public MenuTest {
 protected:
  ReplayStore store() { return ReplayStore(ReplayStore::RootBeside(world.prefsFile())); }
  // Keeps a game as play would; returns the file written.
  std::filesystem::path Keep(const std::string& level, const std::string& mode, int clock, bool finished = false) {
    engine::InputJournal j;
    // The score is ten times the clock, so the clock alone tells games apart in a row: 12 gives
    // SCORE 120 and TIME 0:12.
    j.tags = {{"level", level},
              {"mode", mode},
              {"seconds", std::to_string(clock)},
              {"finished", finished ? "1" : "0"},
              {"score", std::to_string(clock * 10)}};
    // Sixty steps of a sixtieth make one second of play whatever the clock argument says; the rows
    // are expected to show the tagged seconds, not this length.
    j.frameSteps.assign(60, 1.0 / 60.0);
    std::string error;
    const std::optional<std::filesystem::path> file = store().Keep(j, error);
    EXPECT_TRUE(file) << error;
    return file.value_or(std::filesystem::path());
  }
  void OpenReplays() {
    Open();
    world.Get<engine::Button>("Button Replays").Click();
    world.Run(1.0);  // the card has slid in
  }
  ReplaysPanel& replays() { return world.Get<ReplaysPanel>("Main Menu Manager"); }
  // A row as the player reads it: title | figures | status.
  std::string Row(int n) {
    const std::string row = "Replays Row " + std::to_string(n);
    // Visibility is checked first, so text left in a hidden row cannot be taken for a listed game.
    if (!Showing(row)) return "(hidden)";
    return Text(row + " Title") + " | " + Text(row + " Figures") + " | " + Text(row + " Status");
  }
  // The point the mouse and touch events aim at, taken from the button's current rectangle, so the
  // panel must have finished sliding in before it is read.
  engine::Vec2 Centre(const std::string& object) {
    return world.Get<engine::Button>(object).rect()->worldRect().centre();
  }
};

TEST_F(ReplaysMenu, TheMainPanelsButtonOpensTheListOfTheLevelsCircuitGamesNewestFirst) {
  Keep("Park", "circuit", 30);
  Keep("Park", "circuit", 45);
  Keep("Park", "circuit", 12);
  Keep("Park", "random", 99);     // another mode
  Keep("Hills", "circuit", 77);   // another level
  OpenReplays();
  EXPECT_THAT(ShownPanels(), testing::ElementsAre("Replays Panel"));
  EXPECT_EQ(Text("Replays Level Label"), "PARK");
  EXPECT_EQ(Text("Replays Mode Label"), "CIRCUIT");
  // Games are numbered in the order they were kept, so the last one, with clock 12, is #3 and
  // comes first: the order follows age, not score.
  EXPECT_EQ(Row(1), "CIRCUIT  #3 | SCORE 120   TIME 0:12 | ");
  EXPECT_EQ(Row(2), "CIRCUIT  #2 | SCORE 450   TIME 0:45 | ");
  EXPECT_EQ(Row(3), "CIRCUIT  #1 | SCORE 300   TIME 0:30 | ");
  EXPECT_EQ(Row(4), "(hidden)");
  EXPECT_FALSE(Showing("Replays Empty"));
  EXPECT_FALSE(Showing("Replays Older")) << "one page needs no paging";
  EXPECT_EQ(Selected(), "Replays Row 1") << "keyboard and pad players start on the newest";
}

TEST_F(ReplaysMenu, TheSelectorsChangeLevelAndModeAndATimeTrialListsItsBestFirst) {
  Keep("Hills", "timetrial", 90, true);
  Keep("Hills", "timetrial", 80, false);  // faster but not flown to the end: not the best
  Keep("Hills", "timetrial", 70, true);
  Keep("Hills", "random", 50);
  OpenReplays();
  replays().NextLevel();  // Industrial
  replays().NextLevel();  // Hills
  EXPECT_EQ(Text("Replays Level Label"), "HILLS");
  EXPECT_EQ(Row(1), "(hidden)") << "Hills keeps no circuit game";
  world.Get<engine::Button>("Replays Mode Next").Click();
  EXPECT_EQ(Text("Replays Mode Label"), "RANDOM");
  EXPECT_EQ(Row(1), "RANDOM  #1 | SCORE 500   TIME 0:50 | ");
  replays().NextMode();
  EXPECT_EQ(Text("Replays Mode Label"), "TIME TRIAL");
  // The best trial has a row of its own ahead of the numbered ones, so three kept trials fill four
  // rows and the 70-second run appears twice, as BEST without a number and again as #3.
  EXPECT_EQ(Row(1), "TIME TRIAL | SCORE 700   TIME 1:10 | BEST");
  EXPECT_EQ(Row(2), "TIME TRIAL  #3 | SCORE 700   TIME 1:10 | FINISHED");
  EXPECT_EQ(Row(3), "TIME TRIAL  #2 | SCORE 800   TIME 1:20 | NOT FINISHED");
  EXPECT_EQ(Row(4), "TIME TRIAL  #1 | SCORE 900   TIME 1:30 | FINISHED");
  replays().NextMode();
  EXPECT_EQ(Text("Replays Mode Label"), "CIRCUIT") << "the modes go round";
  replays().PreviousLevel();
  EXPECT_EQ(Text("Replays Level Label"), "INDUSTRIAL");
}

TEST_F(ReplaysMenu, AnEmptyListSaysWhereReplaysComeFrom) {
  OpenReplays();
  EXPECT_TRUE(Showing("Replays Empty"));
  EXPECT_EQ(Text("Replays Empty"), "No replays yet: every circuit, random and time-trial game is kept here.");
  EXPECT_EQ(Row(1), "(hidden)");
  EXPECT_EQ(Selected(), "Replays Level Next") << "with no row, the level arrow takes the selection";
  Keep("Park", "circuit", 20);
  // The panel is already open, so the new game is brought in by an explicit refresh.
  replays().Refresh();
  EXPECT_FALSE(Showing("Replays Empty"));
}

TEST_F(ReplaysMenu, AFileThatCannotBeReadIsListedWithItsReasonAndCannotBeWatched) {
  const std::filesystem::path good = Keep("Park", "circuit", 40);
  // Written beside the good game so that it falls under the same level and mode. Its number is
  // higher than #1, yet it is expected in the second row, after the readable game.
  const std::filesystem::path broken = good.parent_path() / "game-000007.replay";
  std::ofstream(broken, std::ios::binary) << "not a replay at all";
  std::filesystem::create_directories(good.parent_path().parent_path() / "timetrial");
  std::ofstream(good.parent_path().parent_path() / "timetrial" / "best.replay", std::ios::binary) << "";
  OpenReplays();
  EXPECT_EQ(Row(1), "CIRCUIT  #1 | SCORE 400   TIME 0:40 | ");
  EXPECT_THAT(Row(2), HasSubstr("UNREADABLE | game-000007.replay: "));
  EXPECT_FALSE(world.Get<engine::Button>("Replays Row 2").interactable);
  // WatchRow counts from 0 while the row objects count from 1, so this asks for "Replays Row 2".
  replays().WatchRow(1);
  EXPECT_FALSE(world.engine().TakeWatchRequest()) << "an unreadable file is never handed to the viewer";

  // Two steps from circuit pass random and reach time trial, where the empty best.replay is the
  // one entry.
  replays().NextMode();
  replays().NextMode();
  EXPECT_THAT(Row(1), HasSubstr("UNREADABLE | best.replay: ")) << "a broken best trial is named too";
  replays().WatchRow(5);  // past the list: refused with a message
  EXPECT_FALSE(world.engine().TakeWatchRequest());
  EXPECT_TRUE(world.Logged("no row 5"));
}

TEST_F(ReplaysMenu, ARowChosenByClickEnterOrTouchWatchesThatFile) {
  const std::filesystem::path oldest = Keep("Park", "circuit", 10);
  const std::filesystem::path middle = Keep("Park", "circuit", 20);
  const std::filesystem::path newest = Keep("Park", "circuit", 30);
  OpenReplays();

  Press(Key::Return);  // the newest is selected
  // Each request is taken before the next input is sent, so one way of choosing cannot pass on the
  // strength of another's request.
  EXPECT_EQ(world.engine().TakeWatchRequest(), newest);

  const engine::Vec2 second = Centre("Replays Row 2");
  // The pointer gets a frame to arrive over the row before the button goes down.
  world.input().Queue(engine::InputEvent::MouseMove(second));
  world.Frame();
  Press(Key::Mouse0);
  EXPECT_EQ(world.engine().TakeWatchRequest(), middle);

  const engine::Vec2 third = Centre("Replays Row 3");
  // The down and up events carry the same finger id, 3, which makes them one tap.
  world.input().Queue(engine::InputEvent::TouchDown(3, third));
  world.Frame();
  world.input().Queue(engine::InputEvent::TouchUp(3, third));
  world.Frame();
  EXPECT_EQ(world.engine().TakeWatchRequest(), oldest);
}

TEST_F(ReplaysMenu, TheArrowKeysWalkTheRowsAndTheSelectors) {
  Keep("Park", "circuit", 10);
  Keep("Park", "circuit", 20);
  OpenReplays();
  Press(Key::Down);
  EXPECT_EQ(Selected(), "Replays Row 2");
  Press(Key::Down);
  EXPECT_EQ(Selected(), "Replays Back");
  // From Back the first press returns to row 2, the second to row 1 and the third leaves the list
  // for the selectors. Only the name's start is checked, so either level arrow will do.
  Press(Key::Up);
  Press(Key::Up);
  Press(Key::Up);
  EXPECT_THAT(Selected(), testing::StartsWith("Replays Level"));
}

TEST_F(ReplaysMenu, MoreThanSixGamesArePagedOlderAndNewer) {
  // Clocks run from 1 to 10 in the order kept, so game #n also has clock n and score 10n.
  for (int clock = 1; clock <= 10; ++clock) Keep("Park", "random", clock);
  OpenReplays();
  replays().NextMode();
  EXPECT_EQ(Text("Replays Page"), "1 / 2");
  EXPECT_EQ(Row(1), "RANDOM  #10 | SCORE 100   TIME 0:10 | ");
  EXPECT_EQ(Row(6), "RANDOM  #5 | SCORE 50   TIME 0:05 | ");
  EXPECT_FALSE(world.Get<engine::Button>("Replays Newer").interactable);
  world.Get<engine::Button>("Replays Older").Click();
  EXPECT_EQ(Text("Replays Page"), "2 / 2");
  // Ten games at six a page leave #4 down to #1 for the second page, so its fifth row is hidden
  // and there is nothing older to go to.
  EXPECT_EQ(Row(1), "RANDOM  #4 | SCORE 40   TIME 0:04 | ");
  EXPECT_EQ(Row(4), "RANDOM  #1 | SCORE 10   TIME 0:01 | ");
  EXPECT_EQ(Row(5), "(hidden)");
  EXPECT_FALSE(world.Get<engine::Button>("Replays Older").interactable);
  // The row index is relative to the page: index 3 on the second page is entry 6 + 3 = 9 of the
  // newest-first list, the oldest game.
  replays().WatchRow(3);
  EXPECT_EQ(world.engine().TakeWatchRequest(), store().List("Park", GameMode::RANDOM).at(9).file);
  replays().NewerPage();
  EXPECT_EQ(Row(1), "RANDOM  #10 | SCORE 100   TIME 0:10 | ");
}

}  // namespace
}  // namespace game::test
