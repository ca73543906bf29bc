/*
 * Advances several clocks from the frame lengths handed in. BeginFrame caps and scales a length
 * and adds the result to an accumulator, which TakePhysicsSteps then drains in fixed steps. The
 * remainder carries over to the next frame.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Steps of accumulated time closer to a whole step than this count as whole, so that 0.02 s
// steps from 1/60 s frames never lose a step to rounding.
constexpr double kStepTolerance = 1e-9;

}  // namespace

Time::Time(TimeSettings settings, WallClockKind wallClock)
    : settings_(settings), wallClockKind_(wallClock) {
  // Negated tests, so that NaN falls back to the default too.
  if (!(settings_.physicsStep > 0.0)) settings_.physicsStep = 0.02;
  if (!(settings_.maxFrameTime > 0.0)) settings_.maxFrameTime = 1.0 / 3.0;
}

void Time::SetTimeScale(float scale) {
  timeScale_ = (std::isfinite(scale) && scale > 0.0f) ? scale : 0.0f;
}

Time::State Time::state() const {
  return State{timeScale_, time_, unscaledTime_, physicsAccumulator_, wallClock_, frameCount_};
}

bool Time::Restore(const State& s) {
  const auto fine = [](double v) { return std::isfinite(v) && v >= 0.0; };
  // Everything is checked before anything is assigned, so a refused state leaves the clocks as
  // they were.
  if (inFrame_ || !fine(s.timeScale) || !fine(s.time) || !fine(s.unscaledTime) || !fine(s.physicsAccumulator) ||
      !fine(s.wallClock) || s.frameCount < 0) {
    return false;
  }
  timeScale_ = s.timeScale;
  time_ = s.time;
  unscaledTime_ = s.unscaledTime;
  physicsAccumulator_ = s.physicsAccumulator;
  wallClock_ = s.wallClock;
  frameCount_ = s.frameCount;
  return true;
}

void Time::BeginFrame(double unscaledSeconds) {
  inFrame_ = true;
  const double frame = std::clamp(unscaledSeconds, 0.0, settings_.maxFrameTime);
  unscaledDeltaTime_ = frame;
  unscaledTime_ += frame;
  const double measured = std::isfinite(unscaledSeconds) ? std::max(unscaledSeconds, 0.0) : 0.0;
  wallClock_ += wallClockKind_ == WallClockKind::Virtual ? frame : measured;
  deltaTime_ = frame * timeScale_;
  time_ += deltaTime_;
  physicsAccumulator_ += deltaTime_;
}

// With 0.02 s steps, six 1/60 s frames from an empty accumulator give 0, 1, 1, 1, 1 and 1 steps.
int Time::TakePhysicsSteps() {
  const double step = settings_.physicsStep;
  int steps = 0;
  while (physicsAccumulator_ + kStepTolerance >= step) {
    physicsAccumulator_ -= step;
    ++steps;
  }
  // The tolerance can take a step slightly early, leaving a tiny negative remainder that Restore
  // would refuse.
  if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;
  return steps;
}

}  // namespace engine
