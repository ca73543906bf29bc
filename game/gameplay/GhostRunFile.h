#pragma once
// The ghost file: a GhostRun as small, versioned text, written by the recorder and handed to the
// game with --ghost FILE. Lines, `#` comments allowed:
//
//   drone-ghost 1            the format and its version (always the first line)
//   level Park               the scene the run was flown in
//   drone 1                  the drone model (a `Drone` value, 0 to 7)
//   step 0.02                seconds between two poses (0.001 to 1)
//   time 95.42               the final time, in seconds
//   goal 12.5                the time at a goal, one line per goal, in order, not after `time`
//   pose X Y Z QW QX QY QZ R position, rotation (a unit quaternion), rotor speed; one per step
//
// Every number must be finite; at least one pose, at most kMaxPoses. A bad file is refused
// whole with "FILE:LINE: problem".

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "game/gameplay/GhostRun.h"

namespace game {

inline constexpr int kGhostFileVersion = 1;
// A day of flight at the finest step is far beyond any time trial; the limit keeps a file that
// is not ours from taking all memory.
inline constexpr std::size_t kMaxGhostPoses = 2'000'000;

struct GhostFileResult {
  std::optional<GhostRun> run;
  std::string error;  // when there is no run: "FILE:LINE: problem" or "FILE: problem"
};

std::string GhostRunText(const GhostRun& run);
// `name` is how messages name the text (its file).
GhostFileResult ParseGhostRun(std::string_view text, std::string_view name);
GhostFileResult LoadGhostRun(const std::filesystem::path& file);
// Writes the file whole or not at all (a temporary file beside it, then renamed over it);
// false with `error` set when it cannot.
bool SaveGhostRun(const std::filesystem::path& file, const GhostRun& run, std::string& error);

}  // namespace game
