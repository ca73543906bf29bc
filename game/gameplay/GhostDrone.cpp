#include "game/gameplay/GhostDrone.h"

#include <algorithm>

#include "engine/animation/AnimationPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticBatch.h"
#include "engine/scene/SceneManager.h"
#include "game/core/DroneInfo.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(GhostDrone)
    .Setting("tint", &GhostDrone::tint)
    .Setting("tintShare", &GhostDrone::tintShare)
    .Setting("opacity", &GhostDrone::opacity);

void GhostDrone::Fly(std::shared_ptr<const GhostRun> run) {
  run_ = std::move(run);
  steps_ = 0;
  if (!run_) return;
  if (!model_) {
    const DroneInfo record = DroneInfo::GetDroneInfo(run_->drone);
    if (SceneObject* model = scenes().Spawn("Drones/" + record.PrefabName, Vec3(0.0f), IdentityRotation())) {
      model->SetParent(&object(), true);
      model->transform().SetLocalPosition(Vec3(0.0f));
      model->transform().SetLocalRotation(IdentityRotation());
      // Not the player: goals and cameras look for that tag.
      model->SetTag("Ghost");
      MakeGhostly(*model);
      model_ = model;
      spin_ = model->GetComponent<AnimationPlayer>();
    }
  }
  Place(0.0);
}

double GhostDrone::seconds() const {
  if (!run_) return 0.0;
  return std::min(static_cast<double>(steps_) * run_->step, run_->duration());
}

void GhostDrone::OnPhysicsStep() {
  if (!run_) return;
  // Where the run was at the end of this step, as the player's body will be.
  ++steps_;
  Place(seconds());
}

void GhostDrone::Place(double at) {
  const GhostPose pose = run_->PoseAt(at);
  transform().SetPositionAndRotation(pose.position, pose.rotation);
  if (AnimationPlayer* player = spin_.get()) {
    if (auto* spin = player->GetState("Spin")) spin->speed = pose.rotorSpeed;
  }
}

void GhostDrone::MakeGhostly(SceneObject& part) {
  for (Collider* collider : part.GetComponents<Collider>()) collider->SetEnabled(false);
  if (auto* source = part.GetComponent<AudioSource>()) source->SetEnabled(false);
  // Blended parts are never merged, so the batch would only walk the model each frame.
  if (auto* batch = part.GetComponent<StaticBatch>()) batch->SetEnabled(false);
  for (MeshRenderer* renderer : part.GetComponents<MeshRenderer>()) {
    Material& material = renderer->material();
    const float alpha = std::min(material.colour.a, 1.0f) * opacity;
    material.colour = Lerp(material.colour, tint, Clamp01(tintShare));
    material.colour.a = material.transparent ? alpha * 0.6f : alpha;
    material.transparent = true;
    // Unlit, so the ghost glows the same at night and in the shade as the goals do.
    material.shader = Material::Shader::Unlit;
    renderer->castShadows = false;
  }
  for (SceneObject* child : part.children()) MakeGhostly(*child);
}

}  // namespace game
