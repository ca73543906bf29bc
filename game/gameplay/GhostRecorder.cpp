/*
 * Collects a flight in run_ and moves it to finished_ when the flight ends. Begin must come first:
 * until then goals, steps and a finish are ignored.
 */
#include "game/gameplay/GhostRecorder.h"

#include "engine/animation/AnimationPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/flight/DroneController.h"
#include "game/gameplay/GhostRunFile.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(GhostRecorder).Setting("saveTo", &GhostRecorder::saveTo);

void GhostRecorder::Begin(std::string level, std::int32_t drone) {
  // Starting again drops the poses and goals of an unfinished recording.
  run_ = GhostRun{};
  run_.level = std::move(level);
  run_.drone = drone;
  run_.step = time().fixedDeltaTime();
  recording_ = true;
}

void GhostRecorder::MarkGoal(double seconds) {
  if (recording_) run_.goalTimes.push_back(seconds);
}

void GhostRecorder::Finish(double seconds) {
  if (!recording_) return;
  // Adds the closing pose: after 3 steps the run holds poses 0 to 3, so its duration is 3 steps.
  Sample();
  recording_ = false;
  run_.finalTime = seconds;
  // Kept before any writing, so a failed save still leaves the run in memory.
  finished_ = std::move(run_);
  run_ = GhostRun{};
  if (saveTo.empty()) return;
  std::string error;
  if (SaveGhostRun(saveTo, *finished_, error)) {
    log().Write("ghost run saved to " + saveTo);
  } else {
    log().Error(error);
  }
}

void GhostRecorder::OnPhysicsStep() {
  if (recording_) Sample();
}

void GhostRecorder::Sample() {
  GhostPose pose{transform().position(), transform().rotation(), 0.0f};
  if (const auto* drone = object().GetComponent<DroneController>()) {
    if (AnimationPlayer* player = drone->anim.get()) {
      if (const auto* spin = player->GetState("Spin")) pose.rotorSpeed = spin->speed;
    }
  }
  run_.poses.push_back(pose);
}

}  // namespace game
