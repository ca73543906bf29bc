/*
 * Plays a recorded journal back on an engine of its own, one recorded frame at a time. Restart
 * builds the engine and puts it at the recording's start; PlayFrame then feeds it a frame's input
 * and time step. Advance decides how many frames the passing real time pays for, and the Seek
 * functions run straight to a place. There are no snapshots, so going back means starting over and
 * playing up to the frame.
 */
#include "engine/app/ReplayPlayback.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace engine {

// The seed and the kind of clock are set in the options because Restart builds each Engine from
// them.
EngineOptions ReplayEngineOptions(EngineOptions options, const InputJournal& journal) {
  options.memoryPrefs = true;
  options.seed = journal.start.seed;
  options.wallClock = journal.start.realWallClock ? Time::WallClockKind::Real : Time::WallClockKind::Virtual;
  // Watching a game is not a new game: nothing is recorded or kept.
  options.replay.gameStarts = nullptr;
  options.replay.keep = nullptr;
  options.beforeFirstScene = nullptr;
  return options;
}

bool StartReplay(Engine& engine, const InputJournal& journal, std::string& error) {
  const std::string scene = journal.Tag("scene");
  if (scene.empty()) {
    error = "the replay names no scene";
    return false;
  }
  // The start is restored before the scene loads, so that the scene's own start-up already runs
  // with the recorded state.
  if (!engine.RestoreJournalStart(journal.start, error)) return false;
  std::vector<std::string> errors;
  if (!engine.scenes().LoadNow(scene, &errors)) {
    error = errors.empty() ? fmt::format("its scene \"{}\" does not load", scene) : errors.front();
    return false;
  }
  return true;
}

// Members are initialised in the order the class declares them, so journal_ must stay declared
// before options_, which is made from it.
ReplayPlayback::ReplayPlayback(InputJournal journal, EngineOptions options)
    : journal_(std::move(journal)), options_(ReplayEngineOptions(std::move(options), journal_)) {
  // Entry i is the time at which frame i starts, and the last is the total length: steps of 0.02
  // and 0.03 give 0, 0.02 and 0.05.
  elapsed_.reserve(journal_.frameSteps.size() + 1);
  double total = 0.0;
  elapsed_.push_back(total);
  for (double step : journal_.frameSteps) elapsed_.push_back(total += step);
}

std::unique_ptr<ReplayPlayback> ReplayPlayback::Open(InputJournal journal, EngineOptions options, std::string& error,
                                                     std::function<void(Engine&)> setUp) {
  std::unique_ptr<ReplayPlayback> playback(new ReplayPlayback(std::move(journal), std::move(options)));
  // Set before Restart, which runs it on every new engine, also after seeking back.
  playback->setUp_ = std::move(setUp);
  if (!playback->Restart(error)) return nullptr;
  return playback;
}

bool ReplayPlayback::Restart(std::string& error) {
  player_.reset();
  engine_.reset();  // one engine at a time: the clock seeds are the process's
  engine_ = std::make_unique<Engine>(options_);
  if (setUp_) setUp_(*engine_);
  frame_ = 0;
  budget_ = 0.0;
  if (!StartReplay(*engine_, journal_, error)) return false;
  player_ = std::make_unique<JournalPlayer>(journal_);
  return true;
}

void ReplayPlayback::PlayFrame() {
  // The input is queued before the frame runs, so that this frame and not the next one sees it.
  // The caller makes sure that a frame is left.
  player_->QueueFrame(frame_, engine_->input());
  engine_->RunFrame(player_->FrameStep(frame_));
  ++frame_;
}

void ReplayPlayback::Advance(double realSeconds) {
  if (paused_ || !std::isfinite(realSeconds) || realSeconds <= 0.0) return;
  // Time that does not fill a frame is kept for the next call. At speed 2, 0.016 real seconds add
  // 0.032; with steps of 0.02 one frame plays and 0.012 remains.
  budget_ += realSeconds * speed_;
  while (!finished()) {
    const double step = player_->FrameStep(frame_);
    if (budget_ < step) break;
    budget_ -= step;
    PlayFrame();
  }
  if (finished()) budget_ = 0.0;
}

bool ReplayPlayback::SeekFrame(std::int64_t frame, std::string& error) {
  frame = std::clamp<std::int64_t>(frame, 0, frameCount());
  // From frame 500, seeking 520 plays 20 frames, while seeking 480 restarts and plays 480.
  if (frame < frame_ && !Restart(error)) return false;
  while (frame_ < frame) PlayFrame();
  budget_ = 0.0;
  return true;
}

bool ReplayPlayback::SeekFraction(double fraction, std::string& error) {
  if (!std::isfinite(fraction)) {
    error = "the place to scrub to is not a number";
    return false;
  }
  // The frame whose start is nearest the place's time.
  const double target = std::clamp(fraction, 0.0, 1.0) * lengthSeconds();
  // The search can end one past the last frame; SeekFrame clamps that.
  const auto it = std::lower_bound(elapsed_.begin(), elapsed_.end(), target);
  return SeekFrame(static_cast<std::int64_t>(it - elapsed_.begin()), error);
}

bool ReplayPlayback::SetSpeed(double speed) {
  if (std::find(kSpeeds.begin(), kSpeeds.end(), speed) == kSpeeds.end()) return false;
  speed_ = speed;
  return true;
}

void ReplayPlayback::FasterOrSlower(int steps) {
  const auto at = std::find(kSpeeds.begin(), kSpeeds.end(), speed_) - kSpeeds.begin();
  // Stops at either end of the list rather than wrapping round.
  const auto to = std::clamp<std::ptrdiff_t>(at + steps, 0, static_cast<std::ptrdiff_t>(kSpeeds.size()) - 1);
  speed_ = kSpeeds[static_cast<std::size_t>(to)];
}

}  // namespace engine
