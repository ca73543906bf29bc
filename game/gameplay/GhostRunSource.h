#pragma once
// Where the ghost's best run comes from. The game manager asks the source registered in
// GameManager::GhostRuns for the scene's run when a time trial starts; with no source, or no run
// for that scene, the trial is flown without a ghost. A source outlives scene loads (it is
// registered before the first scene) and must answer at once: the run is flown from the first
// physics step of the trial.

#include <memory>
#include <string_view>
#include <utility>

#include "game/gameplay/GhostRun.h"

namespace game {

class GhostRunSource {
 public:
  virtual ~GhostRunSource() = default;
  // The best run of the scene `level` to fly against, or none.
  virtual std::shared_ptr<const GhostRun> BestRun(std::string_view level) const = 0;
};

// One run handed in whole (--ghost FILE, tests): offered in its own level only.
class OneGhostRun final : public GhostRunSource {
 public:
  explicit OneGhostRun(std::shared_ptr<const GhostRun> run) : run_(std::move(run)) {}
  std::shared_ptr<const GhostRun> BestRun(std::string_view level) const override {
    return run_ && run_->level == level ? run_ : nullptr;
  }

 private:
  std::shared_ptr<const GhostRun> run_;
};

}  // namespace game
