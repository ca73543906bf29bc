#pragma once
// The game's side of replays: which games are recorded (every circuit, random and time-trial
// game in a level), when one is over, its state hash, and where finished recordings go (the
// ReplayStore beside the preferences).

#include <optional>
#include <string_view>

#include "engine/app/ReplayHooks.h"

namespace engine {
class PrefStore;
}

namespace game {

engine::ReplayHooks GameReplayHooks();

// The tags of the game that loading `scene` starts with the saved state in `prefs`: level,
// mode and drone; nothing for a scene that is no level or a mode that is not timed.
std::optional<engine::ReplayTags> RecordedGameTags(std::string_view scene, const engine::PrefStore& prefs);

}  // namespace game
