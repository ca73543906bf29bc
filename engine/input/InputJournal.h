#pragma once
// A recording of everything a run's simulation reads from outside: each event queued on `Input`
// with the frame it was applied in, each frame's time step as handed to the frame loop, and how
// the run started (seeds, window size, the clock's state, the saved state). Played back through
// the same `Input::Queue` with the same time steps, it gives the same run again: replays, runner
// scripts and live play share one path.
//
// Frames count from 0, the first frame after the recording started. An event recorded while
// frame N is the next to begin belongs to frame N.
//
// The journal knows nothing of what is simulated: what a game checks along the way (a state
// hash every game second) it adds as `checks`, and what it wants to find the recording by
// (level, mode, ...) as `tags`.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/input/Input.h"

namespace engine {

struct JournalEvent {
  std::int64_t frame = 0;
  InputEvent event;
};

// A saved-state value as the simulation read it at the start (the preference store's types).
struct JournalPref {
  std::string key;
  bool isFloat = false;
  std::int32_t intValue = 0;
  float floatValue = 0.0f;
};

// A check value the game computed at the end of a frame (a state hash).
struct JournalCheck {
  std::int64_t frame = 0;
  std::uint64_t value = 0;
};

// How the run stood when the recording began (the frame after it is frame 0).
struct JournalStart {
  std::uint32_t seed = 0;           // the shared random source and every clock seed
  Vec2 windowSize{1280.0f, 720.0f};  // the screen in pixels
  bool realWallClock = false;       // the debounce clock counted measured (uncapped) frames
  float timeScale = 1.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  double physicsAccumulator = 0.0;
  double wallClock = 0.0;
  std::int64_t frameCount = 0;
  std::vector<JournalPref> prefs;  // sorted by key
  Input::State input;              // keys held, sticks pushed, fingers down at the start
};

class InputJournal {
 public:
  JournalStart start;
  std::vector<std::pair<std::string, std::string>> tags;
  std::vector<double> frameSteps;   // one per frame: the unscaled seconds handed to the frame loop
  std::vector<JournalEvent> events; // in queue order, frames never decreasing
  std::vector<JournalCheck> checks; // frames increasing

  // --- Recording (Input and the frame loop call these) --------------------------------------
  void Record(const InputEvent& event) { events.push_back({nextFrame(), event}); }
  void BeginFrame(double unscaledSeconds) { frameSteps.push_back(unscaledSeconds); }
  void AddCheck(std::int64_t frame, std::uint64_t value) { checks.push_back({frame, value}); }

  // The frame the next recorded event belongs to.
  std::int64_t nextFrame() const { return static_cast<std::int64_t>(frameSteps.size()); }
  std::int64_t frameCount() const { return nextFrame(); }
  // The value of a tag; empty when there is none.
  std::string Tag(const std::string& key) const;
  void SetTag(const std::string& key, std::string value);
};

// Feeds a journal back: before frame N, `QueueFrame(N)` queues that frame's events on `input`,
// in their order, and `FrameStep(N)` is the time step to run it with.
class JournalPlayer {
 public:
  explicit JournalPlayer(const InputJournal& journal) : journal_(journal) {}
  bool finished(std::int64_t frame) const { return frame >= journal_.frameCount(); }
  void QueueFrame(std::int64_t frame, Input& input);
  double FrameStep(std::int64_t frame) const;

 private:
  const InputJournal& journal_;
  std::size_t nextEvent_ = 0;
};

}  // namespace engine
