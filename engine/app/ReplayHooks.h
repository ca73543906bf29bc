#pragma once
// What a program tells the engine about the games it records. The engine journals input and
// time; only the program knows when a game starts and ends and what its state is.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Engine;
class InputJournal;

using ReplayTags = std::vector<std::pair<std::string, std::string>>;

struct ReplayHooks {
  // Called before a scene loads in play: the tags of the recorded game this scene starts (its
  // level, mode, ...), or nothing when it plays none (menus, free flight). Unset: nothing is
  // recorded in play.
  std::function<std::optional<ReplayTags>(Engine&, std::string_view scene)> gameStarts;
  // After every recorded frame: true once the game is over (that frame ends the recording).
  std::function<bool(Engine&)> gameOver;
  // A 64-bit hash of the simulated state at the end of a frame: taken every second of game time
  // and at the end of a recording, and compared on playback.
  std::function<std::uint64_t(Engine&)> stateHash;
  // A recording ends (in play and under --record): the program adds its last tags (the score).
  std::function<void(Engine&, InputJournal&)> gameEnds;
  // What the replay viewer can look through besides the replay's own view: camera objects by
  // name (their poses, drawn from without moving them), and the object its orbit camera circles.
  std::vector<std::pair<std::string, std::string>> viewerCameras;  // (label, object name)
  std::string viewerFocus;
  // A recorded game came to its end (over, left, or the window closed): the program keeps it.
  std::function<void(Engine&, InputJournal&&)> keep;
};

}  // namespace engine
