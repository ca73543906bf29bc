#pragma once
// Records a time-trial flight as a GhostRun (on "Drone", beside its body): the game manager
// begins it when the trial's clock starts, marks each goal and finishes it at the last goal.
// While it records, every physics step adds the drone's pose as that step begins (the pose after
// the steps before it), so poses[i] is the pose i steps into the trial; the finish adds the pose
// the drone ended on. With `saveTo` set, a finished run is also written there as a ghost file.
// A replay re-simulated headless is recorded the same way.

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/gameplay/GhostRun.h"

namespace game {

class GhostRecorder : public engine::Behaviour {
 public:
  std::string saveTo;  // setting: a ghost file for the finished run (empty: kept in memory only)

  void Begin(std::string level, std::int32_t drone);
  void MarkGoal(double seconds);
  void Finish(double seconds);
  bool recording() const { return recording_; }
  // The run finished last in this scene (none before a finish).
  const std::optional<GhostRun>& finishedRun() const { return finished_; }

  void OnPhysicsStep() override;

 private:
  void Sample();

  bool recording_ = false;
  GhostRun run_;
  std::optional<GhostRun> finished_;
};

}  // namespace game
