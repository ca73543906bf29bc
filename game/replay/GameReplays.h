#pragma once
// The game's side of replays: which games are recorded (every circuit, random and time-trial
// game in a level), when one is over, its state hash, and where finished recordings go (the
// ReplayStore beside the preferences).

#include <optional>
#include <string_view>

#include "engine/app/ReplayHooks.h"

namespace engine {
class Engine;
class PrefStore;
}

namespace game {

engine::ReplayHooks GameReplayHooks();

// The windowed game's record checks (RecordChecks::Current) on the store beside its saved
// preferences, which also give a time trial its ghost: every stored best is checked at once, in
// the background. Runs without a preference file or headless (the runner's runs stay as they
// were, whatever a child would say) check nothing.
void StartRecordChecks(engine::Engine& engine);
// Every frame: picks up checks that ended.
void PollRecordChecks(engine::Engine& engine);

// The tags of the game that loading `scene` starts with the saved state in `prefs`: level,
// mode and drone; nothing for a scene that is no level or a mode that is not timed.
std::optional<engine::ReplayTags> RecordedGameTags(std::string_view scene, const engine::PrefStore& prefs);

}  // namespace game
