/*
 * Ties replay recording to the game's rules. GameReplayHooks bundles the callbacks that name a
 * game's tags, tell when it is over, hash its state, add its result and store the recording.
 * StartRecordChecks sets up the shared RecordChecks object; the keep hook asks it to check a time
 * trial just stored, and PollRecordChecks lets it take in results. Neither storing nor checking
 * happens when the preferences are not persistent.
 */
#include "game/replay/GameReplays.h"

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "game/core/SaveKeys.h"
#include "game/core/SharedTypes.h"
#include "game/flight/DroneController.h"
#include "game/gameplay/GameManager.h"
#include "game/replay/RecordChecks.h"
#include "game/replay/ReplayStore.h"
#include "game/replay/StateHash.h"

namespace game {

namespace {

bool IsLevel(std::string_view scene) {
  for (Level level : {Level::Park, Level::Industrial, Level::Hills, Level::Skatepark, Level::Forest}) {
    if (LevelName(level) == scene) return true;
  }
  return false;
}

// The game's end as the recording's last tags.
void TagEnd(engine::Engine&, engine::InputJournal& journal) {
  const GameManager* manager = GameManager::Instance.get();
  if (!manager) return;
  journal.SetTag("score", std::to_string(manager->Score));
  journal.SetTag("seconds", std::to_string(manager->SecondsLeft));
  // Finished means a time trial that is over with all its goals flown: with 5 spawn locations, 5
  // goals give "1" and 4 give "0". The empty list is ruled out first, since 0 >= 0 would otherwise
  // count as finished.
  const bool finished = manager->CurrentGameMode == GameMode::TIMETRIAL && manager->Drone.get() &&
                        manager->Drone.get()->Dead && !manager->spawnLocs.empty() &&
                        manager->goalsFlown >= static_cast<std::int32_t>(manager->spawnLocs.size());
  journal.SetTag("finished", finished ? "1" : "0");
}

}  // namespace

std::optional<engine::ReplayTags> RecordedGameTags(std::string_view scene, const engine::PrefStore& prefs) {
  if (!IsLevel(scene)) return std::nullopt;
  const std::string_view mode = ReplayModeName(static_cast<GameMode>(prefs.GetInt(keys::GameType)));
  // An empty name marks a mode that is not recorded.
  if (mode.empty()) return std::nullopt;
  return engine::ReplayTags{{"level", std::string(scene)},
                            {"mode", std::string(mode)},
                            {"drone", std::string(DroneName(static_cast<Drone>(prefs.GetInt(keys::CurrentDrone))))}};
}

engine::ReplayHooks GameReplayHooks() {
  engine::ReplayHooks hooks;
  hooks.gameStarts = [](engine::Engine& engine, std::string_view scene) {
    return RecordedGameTags(scene, engine.prefs());
  };
  hooks.gameOver = [](engine::Engine&) {
    const GameManager* manager = GameManager::Instance.get();
    const DroneController* drone = manager ? manager->Drone.get() : nullptr;
    // Without a manager or a drone the game does not count as over.
    return drone && drone->Dead;
  };
  hooks.stateHash = [](engine::Engine& engine) { return GameStateHash(engine.world()); };
  // The first-person camera is left out: it does not follow the drone while the chase view is on.
  hooks.viewerCameras = {{"CHASE", "Chase Camera"}};
  hooks.viewerFocus = "Drone";
  hooks.gameEnds = TagEnd;
  hooks.keep = [](engine::Engine& engine, engine::InputJournal&& journal) {
    if (!engine.prefs().persistent()) return;  // nowhere to keep it
    ReplayStore store(ReplayStore::RootBeside(engine.prefs().path()));
    std::string error;
    if (!store.Keep(journal, error)) {
      engine.log().Warning(fmt::format("replay not kept: {}", error));
      // Nothing new was stored, so there is no record to check.
      return;
    }
    // A new best of its level is checked (and gives the ghost) before it counts.
    if (RecordChecks* checks = RecordChecks::Current.get(); checks && journal.Tag("mode") == "timetrial") {
      checks->Check(journal.Tag("level"));
    }
  };
  return hooks;
}

void StartRecordChecks(engine::Engine& engine) {
  if (engine.headless() || !engine.prefs().persistent()) return;
  // The child plays on the content this run has: every folder but the last, the program's own.
  std::vector<std::string> args;
  const auto& roots = engine.options().contentRoots;
  // With roots A, B and C the arguments are --content A --content B. Writing i + 1 < size also
  // copes with an empty list, where size - 1 would wrap round.
  for (std::size_t i = 0; i + 1 < roots.size(); ++i) args.insert(args.end(), {"--content", roots[i].string()});
  auto checks = std::make_shared<RecordChecks>(ReplayStore::RootBeside(engine.prefs().path()),
                                               engine::ChildProcess::OwnProgram(), std::move(args));
  engine::Log* log = &engine.log();
  // The callback keeps a pointer to the engine's log, so the log must outlive the checks. It is
  // set before CheckAll so that no verdict can come without it.
  checks->verdictReached = [log](const std::string& level, RecordVerdict verdict, int exitCode) {
    if (verdict == RecordVerdict::Verified) {
      log->Write(fmt::format("best time trial of {} verified", level));
    } else {
      // Exit code 3 is reported as a replay that diverges; other codes are given by number as one
      // that cannot be played.
      log->Warning(fmt::format("best time trial of {} unverified: its replay {}", level,
                               exitCode == 3 ? "diverges" : fmt::format("cannot be played (exit {})", exitCode)));
    }
  };
  checks->CheckAll();
  RecordChecks::Current = checks;
  GameManager::GhostRuns = checks;
}

void PollRecordChecks(engine::Engine&) {
  // Empty unless StartRecordChecks got past its early return, so a run without checks does nothing
  // here.
  if (RecordChecks* checks = RecordChecks::Current.get()) checks->Poll();
}

}  // namespace game
