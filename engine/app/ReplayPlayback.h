#pragma once
// Watching a replay: its game played again in an engine of its own, on the replay's saved state
// (kept in memory), seed, clock and window, its journal fed through the input queue with its time
// steps (the path --replay takes). The viewer can pause it, change its speed and scrub it.
//
// Because the game runs in its own engine, the player's saved state is never read or written,
// live input reaches only the viewer, and nothing is recorded. Scrubbing forward simulates ahead;
// scrubbing back starts the game over from the replay's start and simulates up to the frame (the
// simulation's state cannot be snapshotted cheaply, and headless replay is far faster than play).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/input/InputJournal.h"

namespace engine {

// The options of an engine that plays `journal`: its seed and debounce clock, its saved state in
// memory only, and no recording of games.
EngineOptions ReplayEngineOptions(EngineOptions options, const InputJournal& journal);
// Puts a fresh engine where the journal's recording started and loads its scene. False, with
// `error` set, for a journal that names no scene or starts where no run could have.
bool StartReplay(Engine& engine, const InputJournal& journal, std::string& error);

class ReplayPlayback {
 public:
  static constexpr std::array<double, 5> kSpeeds{0.25, 0.5, 1.0, 2.0, 4.0};

  // Nothing, with `error` set, when the journal cannot be played.
  // `setUp` runs on every engine it builds (again when scrubbing back), before the scene loads:
  // where a window's renderer is given to it.
  static std::unique_ptr<ReplayPlayback> Open(InputJournal journal, EngineOptions options, std::string& error,
                                              std::function<void(Engine&)> setUp = nullptr);
  ReplayPlayback(const ReplayPlayback&) = delete;
  ReplayPlayback& operator=(const ReplayPlayback&) = delete;

  // `realSeconds` of watching: the frames they cover at the current speed are played (none while
  // paused or at the end). Part of a frame carries over to the next call.
  void Advance(double realSeconds);
  // Plays up to `frame` frames from the start (clamped to the replay's length). False, with
  // `error` set, if starting over failed.
  bool SeekFrame(std::int64_t frame, std::string& error);
  // Scrubs to a place on the progress bar: 0 the start, 1 the end.
  bool SeekFraction(double fraction, std::string& error);

  void SetPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  // False for a speed not among kSpeeds (the speed stays).
  bool SetSpeed(double speed);
  double speed() const { return speed_; }
  // The next or previous speed of kSpeeds (staying at the ends).
  void FasterOrSlower(int steps);

  std::int64_t frame() const { return frame_; }  // frames played so far
  std::int64_t frameCount() const { return journal_.frameCount(); }
  bool finished() const { return frame_ >= frameCount(); }
  double seconds() const { return elapsed_[static_cast<std::size_t>(frame_)]; }
  double lengthSeconds() const { return elapsed_.back(); }
  const InputJournal& journal() const { return journal_; }
  Engine& engine() { return *engine_; }

 private:
  ReplayPlayback(InputJournal journal, EngineOptions options);
  bool Restart(std::string& error);
  void PlayFrame();

  InputJournal journal_;
  EngineOptions options_;
  std::function<void(Engine&)> setUp_;
  std::vector<double> elapsed_;  // seconds of play before each frame, and the length last
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<JournalPlayer> player_;
  std::int64_t frame_ = 0;
  double budget_ = 0.0;  // watched seconds not yet played
  double speed_ = 1.0;
  bool paused_ = false;
};

}  // namespace engine
