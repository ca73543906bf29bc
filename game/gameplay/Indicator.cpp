/*
 * Steers the goal arrow each frame by projecting the target through the drone's current camera.
 * The target is looked up by tag whenever the reference is empty, so the arrow moves on to a new
 * goal after the old one is destroyed. Placement does the edge clamping without touching any
 * state.
 */
#include "game/gameplay/Indicator.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/flight/DroneController.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(Indicator).Field("Target", &Indicator::Target);

void Indicator::OnStart() {
  if (SceneObject* d = Find("Drone")) drone = d->GetComponent<DroneController>();
}

Vec2 Indicator::ScreenSize() const {
  const DroneController* d = drone.get();
  const Camera* camera = d ? d->CurrentCamera.get() : nullptr;
  return camera ? Vec2(camera->pixelWidth(), camera->pixelHeight()) : Vec2(0.0f);
}

bool Indicator::IsOnScreen(Vec3 input) const {
  const Vec2 size = ScreenSize();
  return input.x >= 0.0f && input.x <= size.x && input.y >= 0.0f && input.y <= size.y;
}

// On a 1920 x 1080 screen, (2500, 300, 10) becomes (1895, 300, 0). Behind the camera, (800, 500,
// -5) is first mirrored to (-800, -500, 5) and then clamped to (25, 25, 0).
Vec3 Indicator::Placement(Vec3 s, float w, float h) {
  Vec3 p = s.z < 0.0f ? -s : s;
  if (p.x < 0.0f) {
    p.x = kMargin;
    p.z = 0.0f;
  }
  if (p.x > w) {
    p.x = w - kMargin;
    p.z = 0.0f;
  }
  if (p.y < 0.0f) {
    p.y = kMargin;
    p.z = 0.0f;
  }
  if (p.y > h) {
    p.y = h - kMargin;
    p.z = 0.0f;
  }
  return p;
}

void Indicator::OnFrame() {
  auto* image = object().GetComponent<Image>();
  SceneObject* target = Target.get();
  if (!target) {
    if (image) image->SetEnabled(false);
    if (SceneObject* goal = FindWithTag("Goal")) Target = goal;
    // A goal found here is first placed on the next frame; the image stays hidden until then.
    return;
  }
  const DroneController* d = drone.get();
  const Camera* camera = d ? d->CurrentCamera.get() : nullptr;
  if (!camera) return;
  const Vec3 goal = target->transform().position();
  const Vec3 s = camera->WorldToScreenPoint(goal);
  if (image) image->SetEnabled(!IsOnScreen(s));
  const Vec2 size = ScreenSize();
  transform().SetPosition(Placement(s, size.x, size.y));
  // Measured after the move, so the direction runs from the clamped arrow to the goal's unclamped
  // screen point.
  const Vec3 d2 = camera->WorldToScreenPoint(goal) - transform().position();
  transform().SetRotation(LookRotation(kWorldForward, d2));
}

}  // namespace game
