#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Steps of accumulated time closer to a whole step than this count as whole, so that 0.02 s
// steps from 1/60 s frames never lose a step to rounding.
constexpr double kStepTolerance = 1e-9;

}  // namespace

Time::Time(TimeSettings settings, WallClockKind wallClock)
    : settings_(settings), wallClockKind_(wallClock), realWallClockOrigin_(SteadySeconds()) {
  if (!(settings_.physicsStep > 0.0)) settings_.physicsStep = 0.02;
  if (!(settings_.maxFrameTime > 0.0)) settings_.maxFrameTime = 1.0 / 3.0;
}

void Time::SetTimeScale(float scale) {
  timeScale_ = (std::isfinite(scale) && scale > 0.0f) ? scale : 0.0f;
}

double Time::WallClock() const {
  if (wallClockKind_ == WallClockKind::Virtual) return virtualWallClock_;
  return SteadySeconds() - realWallClockOrigin_;
}

void Time::BeginFrame(double unscaledSeconds) {
  inFrame_ = true;
  const double frame = std::clamp(unscaledSeconds, 0.0, settings_.maxFrameTime);
  unscaledDeltaTime_ = frame;
  unscaledTime_ += frame;
  virtualWallClock_ += frame;
  deltaTime_ = frame * timeScale_;
  time_ += deltaTime_;
  physicsAccumulator_ += deltaTime_;
}

int Time::TakePhysicsSteps() {
  const double step = settings_.physicsStep;
  int steps = 0;
  while (physicsAccumulator_ + kStepTolerance >= step) {
    physicsAccumulator_ -= step;
    ++steps;
  }
  if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;
  return steps;
}

}  // namespace engine
