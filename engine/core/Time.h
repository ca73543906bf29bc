#pragma once
// Time as behaviours see it. The frame loop advances it; nothing here reads a clock: every value
// follows from the frame lengths handed to BeginFrame, which a replay journals and plays back.
//
// - Frame time: the length of this frame in game time (unscaled frame time x time scale).
// - Physics step: fixed length (a project setting); steps run while scaled time accumulates, so
//   a time scale of 0 stops them.
// - Game time: the sum of scaled frame times; scheduled calls and timed sequences wait on it.
// - Unscaled time: the sum of real frame times (fixed per frame under the headless runner).
// - Wall clock: seconds for debounces, read once per frame. Real: the sum of the frames' real
//   lengths as measured (before the long-frame cap), so a hitch still counts in full; Virtual
//   (the headless runner): the sum of the capped unscaled frame times.

#include <cstdint>

namespace engine {

struct TimeSettings {
  double physicsStep = 0.02;
  // Longer frames (a hitch, a debugger stop) count as this long, so physics never spirals.
  double maxFrameTime = 1.0 / 3.0;
};

class Time {
 public:
  enum class WallClockKind { Real, Virtual };

  explicit Time(TimeSettings settings = {}, WallClockKind wallClock = WallClockKind::Real);

  float deltaTime() const { return static_cast<float>(deltaTime_); }
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
  float fixedDeltaTime() const { return static_cast<float>(settings_.physicsStep); }
  float timeScale() const { return timeScale_; }
  // Negative scales are refused (kept at 0).
  void SetTimeScale(float scale);

  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  std::int64_t frameCount() const { return frameCount_; }
  // Seconds on the frame's wall clock (origin unspecified: only differences mean anything).
  double WallClock() const { return wallClock_; }
  WallClockKind wallClockKind() const { return wallClockKind_; }

  // Everything that carries from frame to frame: a replay starts from the state its recording
  // started in, so that physics steps fall on the same frames.
  struct State {
    float timeScale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double physicsAccumulator = 0.0;
    double wallClock = 0.0;
    std::int64_t frameCount = 0;
  };
  State state() const;
  // Outside a frame only; values that no frame could reach (negative, non-finite) are refused.
  bool Restore(const State& state);

  // --- Driven by the frame loop -----------------------------------------------------------
  // Starts a frame that lasted `unscaledSeconds` of real (or fixed) time.
  void BeginFrame(double unscaledSeconds);
  // How many physics steps are due this frame; consumes them.
  int TakePhysicsSteps();
  // How far the frame is past the last physics step, as a fraction of a step (0 to 1): the
  // renderer draws bodies this far between their last two simulated poses.
  double physicsAlpha() const { return physicsAccumulator_ / settings_.physicsStep; }
  // Ends the frame (counts it).
  void EndFrame() {
    ++frameCount_;
    inFrame_ = false;
  }
  // Between BeginFrame and EndFrame; frameCount() is then the number of the running frame.
  bool frameInProgress() const { return inFrame_; }

  const TimeSettings& settings() const { return settings_; }

 private:
  TimeSettings settings_;
  WallClockKind wallClockKind_;
  float timeScale_ = 1.0f;
  double deltaTime_ = 0.0;
  double unscaledDeltaTime_ = 0.0;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double physicsAccumulator_ = 0.0;
  double wallClock_ = 0.0;
  std::int64_t frameCount_ = 0;
  bool inFrame_ = false;
};

}  // namespace engine
