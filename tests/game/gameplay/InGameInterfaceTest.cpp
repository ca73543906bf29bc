// The in-game interface: pause and help panels with time scale and audio, the game-over summary,
// retry and quit, hiding the interface, the message line, the counting score and the arcade
// summary; which control keyboard and gamepad players have selected.

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/core/SaveKeys.h"
#include "game/gameplay/GameOverPanel.h"
#include "game/gameplay/HUDMessage.h"
#include "game/gameplay/ScoreLabel.h"
#include "tests/game/gameplay/GameplayTestSupport.h"

namespace game::test {
namespace {

// Fixture with short reads of the state the tests share: panels, time scale, audio and selection.
// The tests drive the interface through ui() and the game through manager(), then compare both
// with these.
class InGameInterface : public GameplayTest {
 protected:
  // True only if the panel and all its parents are active. It says nothing about transparency, so
  // a panel faded out by its canvas group still counts as showing.
  bool Showing(const char* panel) { return world.Object(panel).activeInHierarchy(); }
  float TimeScale() { return world.time().timeScale(); }
  bool AudioPaused() { return world.engine().audio().paused(); }
  // Null when no control is selected, which is what play expects.
  engine::SceneObject* Selected() { return engine::EventSystem::Find(world.engine().world())->selected(); }
};

TEST_F(InGameInterface, PausingHoldsTimeAndSoundAndResumingRestoresTheSoundFoundAtStart) {
  Start(GameMode::CIRCUIT);
  ui().TogglePause();
  EXPECT_TRUE(manager().Paused);
  EXPECT_TRUE(Showing("Pause Panel"));
  EXPECT_FLOAT_EQ(TimeScale(), 0.0f);
  EXPECT_TRUE(AudioPaused());
  ui().TogglePause();
  EXPECT_FALSE(manager().Paused);
  EXPECT_FALSE(Showing("Pause Panel"));
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
  EXPECT_FALSE(AudioPaused());
}

TEST_F(InGameInterface, ResumingKeepsSoundPausedWhenItWasPausedAtStart) {
  // Loads the level by hand instead of calling Start, because the audio has to be paused after the
  // load but before the first frame, when the interface notes the state it will later restore.
  world.prefs().SetInt(keys::GameType, static_cast<std::int32_t>(GameMode::CIRCUIT));
  world.Load("GoalCourse");
  world.engine().audio().SetPaused(true);
  world.Frame();
  ui().TogglePause();
  ui().TogglePause();
  EXPECT_TRUE(AudioPaused()) << "the state found at start, not simply unpaused";
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
}

TEST_F(InGameInterface, LeavingTheWindowPausesTheGame) {
  Start(GameMode::CIRCUIT);
  // A queued event takes effect in the next frame, so each change of focus is followed by one.
  world.input().Queue(engine::InputEvent::FocusChange(false));
  world.Frame();
  EXPECT_TRUE(manager().Paused);
  EXPECT_TRUE(Showing("Pause Panel"));
  world.input().Queue(engine::InputEvent::FocusChange(true));
  world.Frame();
  EXPECT_TRUE(manager().Paused) << "coming back finds the pause panel, as after the pause button";
  EXPECT_TRUE(AudioPaused()) << "and the game's sound still paused with it";
}

TEST_F(InGameInterface, OnceTheGameIsOverPauseTogglesDoNothing) {
  Start(GameMode::CIRCUIT);
  manager().TimeUp();
  // Tries both ways to pause, the Escape key and the direct call, since either could get past the
  // end of the game on its own.
  world.KeyDown(engine::Key::Escape);
  world.Frame();
  world.KeyUp(engine::Key::Escape);
  ui().TogglePause();
  EXPECT_FALSE(manager().Paused);
  EXPECT_FALSE(Showing("Pause Panel"));
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
  ui().SetHelpPanel();
  EXPECT_TRUE(Showing("Help Panel")) << "help still opens, over the game-over panel";
  EXPECT_TRUE(Showing("Game Over Panel"));
}

TEST_F(InGameInterface, HelpResumesTheGameAndBackShowsThePausePanelOverTheRunningGame) {
  Start(GameMode::CIRCUIT);
  ui().TogglePause();
  ui().SetHelpPanel();
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
  EXPECT_FALSE(manager().Paused);
  EXPECT_TRUE(Showing("Help Panel"));
  EXPECT_FALSE(Showing("Pause Panel"));
  ui().SetPausePanel();
  EXPECT_TRUE(Showing("Pause Panel"));
  EXPECT_FALSE(Showing("Help Panel"));
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f) << "the panel shows over the running game";
  // Help has already cleared Paused, so this toggle pauses the game even though the pause panel is
  // showing; it does not close the panel and resume.
  ui().TogglePause();
  EXPECT_TRUE(manager().Paused);
  EXPECT_FLOAT_EQ(TimeScale(), 0.0f);
}

TEST_F(InGameInterface, TryingTheControlsInFlightLeavesHelpForTheGameAndItsTutorialLines) {
  Start(GameMode::CIRCUIT);
  ui().TogglePause();
  ui().SetHelpPanel();
  world.Get<engine::Button>("Button Try In Flight").Click();
  EXPECT_FALSE(Showing("Help Panel"));
  EXPECT_FALSE(Showing("Pause Panel"));
  EXPECT_FALSE(manager().Paused);
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
  EXPECT_EQ(Text("HUD Message"), "THROTTLE: SPACE");
  // Just over three seconds, enough for the first tutorial line to give way to the second.
  world.Run(3.1);
  EXPECT_EQ(Text("HUD Message"), "PITCH: W/S");
}

TEST_F(InGameInterface, TheGameOverSummaryOfAFirstCircuitGame) {
  Start(GameMode::CIRCUIT);
  manager().Score = 37;
  manager().TimeUp();
  EXPECT_FALSE(Showing("Game HUD"));
  EXPECT_TRUE(Showing("Game Over Panel"));
  // With no earlier games, best and average equal the score. The credits in these summaries fit a
  // sixth of the score rounded down: 37 gives 6, 100 gives 16 and 12 gives 2.
  EXPECT_EQ(Text("Game Over Summary"), "Score: 37\nBest: 37\nAverage: 37\n\nCredits earned: 6");
}

TEST_F(InGameInterface, TheGameOverSummaryOfATimeTrialShowsTimes) {
  // One earlier trial of 80 seconds, stored in seconds and shown as 1:20. It stays the best
  // because a lower time wins, and the average with the new 95 is 175 / 2 = 87.5, shown as 1:27.
  world.prefs().SetInt("HighScore3", 80);
  world.prefs().SetInt("TotalScore3", 80);
  world.prefs().SetInt("NumGames3", 1);
  Start(GameMode::TIMETRIAL);
  // Stops the clock, so that the 95 seconds set next cannot change before the summary is written.
  manager().CancelScheduled("Tick");
  manager().SecondsLeft = 95;
  // Four goals' worth of points finish the trial, so the summary appears without a call to TimeUp.
  for (int i = 0; i < 4; ++i) manager().AddScore(25);
  EXPECT_EQ(Text("Game Over Summary"), "Your time: 1:35\nBest time: 1:20\nAverage: 1:27\n\nCredits earned: 16");
}

TEST_F(InGameInterface, AFreeFlightLeavesTheSummaryAlone) {
  Start(GameMode::FREE);
  // A marker text: if GameOver wrote a summary in free flight, it would be overwritten.
  world.Get<engine::Text>("Game Over Summary").SetText("untouched");
  ui().GameOver();
  EXPECT_EQ(Text("Game Over Summary"), "untouched");
}

TEST_F(InGameInterface, RetryFromThePausePanelStartsAFreshGameRunningAtFullSpeed) {
  Start(GameMode::CIRCUIT);
  world.Run(2.0);
  ui().TogglePause();
  ui().Retry();
  world.Frames(2);
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
  EXPECT_EQ(manager().SecondsLeft, 300) << "a new game";
  // Both the first game and the retry are counted, each at its start.
  EXPECT_EQ(world.prefs().GetInt(keys::NumGamesAll), 2);
  EXPECT_FALSE(AudioPaused());
}

TEST_F(InGameInterface, QuitGoesToTheMenuSceneAtFullSpeedOrStaysWhenThereIsNone) {
  Start(GameMode::CIRCUIT);
  ui().TogglePause();
  // Quitting to a scene that does not exist must leave the pause as it was. If time and sound were
  // released before the scene was looked up, the game would run on behind the pause panel.
  ui().menuScene = "No Such Menu";
  ui().Quit();
  world.Frame();
  EXPECT_TRUE(world.Logged("Quit: there is no scene \"No Such Menu\" to go to; staying in the game"));
  EXPECT_TRUE(manager().Paused) << "the player stays where they were";
  EXPECT_FLOAT_EQ(TimeScale(), 0.0f);

  // With a scene that can be loaded, the same call changes scene on the next frame and undoes the
  // pause, so the menu does not start with time stopped or sound off.
  ui().menuScene = "FlightField";
  ui().Quit();
  world.Frame();
  EXPECT_EQ(world.engine().scenes().currentScene(), "FlightField");
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
  EXPECT_FALSE(AudioPaused());
}

TEST_F(InGameInterface, F12HidesEverythingAndBringsItBackAsItWas) {
  Start(GameMode::CIRCUIT);
  ui().TogglePause();
  auto& group = world.Get<engine::CanvasGroup>("Interface");
  world.KeyDown(engine::Key::F12);
  world.Frame();
  // The key is released between the two presses so that the second counts as a new one.
  world.KeyUp(engine::Key::F12);
  EXPECT_FLOAT_EQ(group.alpha, 0.0f);
  EXPECT_FALSE(ui().uiOn);
  EXPECT_TRUE(Showing("Pause Panel")) << "hidden, not closed";
  world.KeyDown(engine::Key::F12);
  world.Frame();
  EXPECT_FLOAT_EQ(group.alpha, 1.0f);
  EXPECT_TRUE(manager().Paused);
}

TEST_F(InGameInterface, EachPanelSelectsItsFirstButtonAndPlayKeepsNothingSelected) {
  Start(GameMode::CIRCUIT);
  world.Frame();
  EXPECT_EQ(Selected(), nullptr);
  // Selects the button as a tap would. Space is the throttle, so a button left selected could be
  // pressed again by flying; the next frame has to clear it.
  engine::EventSystem::Find(world.engine().world())->SetSelected(&world.Object("Button Pause"));
  world.Frame();
  EXPECT_EQ(Selected(), nullptr) << "a tapped HUD button must not take the Space key";

  ui().TogglePause();
  // The selection is settled during a frame, so one is run after each change of panel before
  // looking.
  world.Frame();
  EXPECT_EQ(Selected(), &world.Object("Button Resume"));
  ui().SetHelpPanel();
  world.Frame();
  EXPECT_EQ(Selected(), &world.Object("Button Back"));
  ui().SetPausePanel();
  world.Frame();
  EXPECT_EQ(Selected(), &world.Object("Button Resume"));
  ui().TogglePause();
  manager().TimeUp();
  world.Frame();
  EXPECT_EQ(Selected(), &world.Object("Button Play Again"));
}

TEST_F(InGameInterface, AMessageFlashesStaysAMomentAndPulsesAway) {
  Start(GameMode::FREE);
  auto& message = world.Get<HUDMessage>("HUD Message");
  message.SetText("Score +25");
  EXPECT_EQ(Text("HUD Message"), "Score +25");
  world.Run(0.1);
  EXPECT_GT(message.transform().localScale().x, 1.05f) << "the flash swells it";
  message.SetText("Score +10");
  EXPECT_EQ(Text("HUD Message"), "Score +10") << "replaced at once";
  // The second message arrives while the first is still swollen. Starting again from startScale
  // keeps messages in quick succession from growing the label further each time.
  EXPECT_FLOAT_EQ(message.transform().localScale().x, message.startScale.x) << "from its start size";
  world.Run(1.2);
  EXPECT_EQ(Text("HUD Message"), "Score +10") << "still there to read";
  world.Run(3.0);
  EXPECT_EQ(Text("HUD Message"), "") << "gone after its pulse";
  EXPECT_NEAR(message.transform().localScale().x, message.startScale.x, 0.03f);
}

TEST_F(InGameInterface, TheScoreLabelCountsUpOneStepPerInterval) {
  Start(GameMode::FREE);
  engine::SceneObject* object = world.engine().world().CreateObject("Counter");
  auto* text = object->AddComponent<engine::Text>();
  auto* label = object->AddComponent<ScoreLabel>();
  // Has to be set before the first frame, because the label's start uses it to schedule the
  // counting.
  label->Duration = 0.1f;
  world.Frame();  // its start schedules the counting
  label->SetScore(5);
  std::vector<std::string> shown;
  for (int frame = 0; frame < 60; ++frame) {
    world.Frame();
    // Keeps a text only when it differs from the last one, so 60 frames shrink to the sequence a
    // player sees. A skipped or repeated number would show up in the comparison below.
    if (shown.empty() || shown.back() != text->text) shown.push_back(text->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(label->currentScore, 5);
}

TEST_F(InGameInterface, TheGameScoreRollsUpOnTheHud) {
  Start(GameMode::CIRCUIT);
  FlyThroughCurrentGoal();
  // The label climbs towards the score in steps, so it needs time to reach the 25 points of the
  // goal.
  world.Run(1.0);
  EXPECT_EQ(Text("Score"), "25");
}

TEST_F(InGameInterface, TheArcadeSummaryReadsTheArcadeRecords) {
  // The arcade records have keys of their own, without the number used for the time trial above. A
  // total of 12 over one game gives the average of 12.
  world.prefs().SetInt(keys::HighScore, 12);
  world.prefs().SetInt(keys::TotalScore, 12);
  world.prefs().SetInt(keys::TotalGames, 1);
  Start(GameMode::FREE);
  manager().Score = 12;
  engine::SceneObject* panel = world.engine().world().CreateObject("Arcade Over");
  auto* summary = panel->AddComponent<engine::Text>();
  // The label is assigned before the next frame, in which the panel starts and writes its summary
  // into it.
  panel->AddComponent<GameOverPanel>()->summaryLabel = summary;
  world.Frame();
  EXPECT_EQ(summary->text, "Score: 12\nBest: 12\nAverage: 12\n\nCredits earned: 2");
}

}  // namespace
}  // namespace game::test
