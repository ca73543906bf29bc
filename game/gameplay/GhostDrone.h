#pragma once
// The translucent ghost of the best run in a time trial (on "Ghost Drone", with a
// StepInterpolation so it is drawn between steps as smoothly as the player's body). Fly spawns
// the run's drone model under it, drawn see-through and unlit in a pale tint (it glows alike by
// day and by night), with no colliders, shadow or sound; every physics step then puts it where the run was after as many steps as the trial has
// run, so the best run and the player's flight line up step for step. When the run's poses end
// it hovers on the last one. Without a run it has no model and does nothing.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/Object.h"
#include "game/gameplay/GhostRun.h"

namespace engine {
class AnimationPlayer;
}

namespace game {

class GhostDrone : public engine::Behaviour {
 public:
  // Settings: the ghost's colour, how much of it replaces the model's own colours (0 to 1), and
  // the most opaque any part is drawn.
  engine::Colour tint{0.6f, 0.92f, 1.0f, 1.0f};
  float tintShare = 0.7f;
  float opacity = 0.55f;

  // Starts flying `run` from its first pose; none: no ghost.
  void Fly(std::shared_ptr<const GhostRun> run);
  bool flying() const { return run_ != nullptr; }
  const GhostRun* run() const { return run_.get(); }
  // Seconds into the run where the ghost is now.
  double seconds() const;
  engine::SceneObject* model() const { return model_.get(); }

  void OnPhysicsStep() override;

 private:
  void Place(double seconds);
  void MakeGhostly(engine::SceneObject& part);

  std::shared_ptr<const GhostRun> run_;
  std::int64_t steps_ = 0;
  engine::Ref<engine::SceneObject> model_;
  engine::Ref<engine::AnimationPlayer> spin_;
};

}  // namespace game
