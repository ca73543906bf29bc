#include "game/flight/ChaseCam.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Renderer.h"
#include "game/core/KeyManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/StoredOptions.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(ChaseCam)
    .Setting("Target", &ChaseCam::Target)
    .Setting("Distance", &ChaseCam::Distance)
    .Setting("Following", &ChaseCam::Following)
    .Setting("followSpeed", &ChaseCam::followSpeed)
    .Setting("viewDistanceLow", &ChaseCam::viewDistanceLow)
    .Setting("viewDistanceMedium", &ChaseCam::viewDistanceMedium)
    .Setting("viewDistanceHigh", &ChaseCam::viewDistanceHigh)
    .Field("camLoc", &ChaseCam::camLoc)
    .Field("lerpSpeed", &ChaseCam::lerpSpeed)
    .Field("KEY_ZOOM", &ChaseCam::KEY_ZOOM)
    .Operation("JumpToPosition", &ChaseCam::JumpToPosition)
    .Operation("SetQuality", &ChaseCam::SetQuality);

REGISTER_BEHAVIOUR(FPVCam)
    .Setting("Target", &FPVCam::Target)
    .Setting("viewDistanceLow", &FPVCam::viewDistanceLow)
    .Setting("viewDistanceMedium", &FPVCam::viewDistanceMedium)
    .Setting("viewDistanceHigh", &FPVCam::viewDistanceHigh)
    .Field("camLoc", &FPVCam::camLoc)
    .Operation("SetQuality", &FPVCam::SetQuality);

float ViewDistanceFor(int graphicsQuality, float low, float medium, float high) {
  if (graphicsQuality == 1) return low;
  if (graphicsQuality == 2) return high;
  return medium;
}

void ApplyPostProcessingForQuality(Component& camera) {
  auto* volume = camera.object().GetComponent<PostProcessVolume>();
  const Renderer* renderer = camera.services().renderer;
  if (volume && renderer) volume->SetEnabled(renderer->qualityLevel() > 1);
}

namespace {
void AddFieldOfView(Component& behaviour, std::string_view key) {
  if (auto* camera = behaviour.object().GetComponent<Camera>()) {
    camera->fieldOfView += ReadFieldOfViewOffset(behaviour.prefs(), behaviour.log(), key);
  }
}
}  // namespace

void ChaseCam::OnStart() {
  AddFieldOfView(*this, keys::CustomFOVChase);
  Target = Find("Drone");
  camLoc = Find("Cam Loc");
  JumpToPosition();
  ApplyPostProcessingForQuality(*this);
  KEY_ZOOM = KeyManager::GetKey(prefs(), "Zoom");
}

void ChaseCam::OnEnable() {
  // A camera switch never shows the camera travelling from where it was left.
  if (Target) JumpToPosition();
}

void ChaseCam::OnFrame() {
  const Input& in = input();
  const bool zooming = in.GetKey(KEY_ZOOM) || in.GetAxisRaw("Right Trigger") > 0.0f ||
                       in.GetAxisRaw("Left Trigger") > 0.0f;
  lerpSpeed = zooming ? 25.0f : followSpeed;
}

Vec3 ChaseCam::ChasePoint() const {
  const Vec3 anchor = camLoc ? camLoc->transform().position() : transform().position();
  const Vec3 target = Target ? Target->transform().position() : transform().position();
  return Vec3(anchor.x, target.y + Distance.y, anchor.z + Distance.z);
}

void ChaseCam::JumpToPosition() {
  transform().SetPosition(ChasePoint());
  if (Target) transform().LookAt(Target->transform().position(), kWorldUp);
}

void ChaseCam::OnPhysicsStep() {
  if (Following) {
    if (Target) transform().SetPosition(Target->transform().position() + Distance);
    return;
  }
  if (!camLoc) {
    Target = Find("Drone");
    camLoc = Find("Cam Loc");
    JumpToPosition();
  }
  const float dt = time().fixedDeltaTime();
  transform().SetPosition(Lerp(transform().position(), ChasePoint(), dt * lerpSpeed));
  if (Target) transform().LookAt(Target->transform().position(), kWorldUp);
}

void ChaseCam::SetQuality() {
  if (auto* camera = object().GetComponent<Camera>()) {
    camera->farClipPlane = ViewDistanceFor(prefs().GetInt(keys::GraphicsQuality), viewDistanceLow,
                                           viewDistanceMedium, viewDistanceHigh);
  }
}

void FPVCam::OnStart() {
  AddFieldOfView(*this, keys::CustomFOVFPV);
  Target = Find("Drone");
  ApplyPostProcessingForQuality(*this);
}

void FPVCam::OnFrame() {
  if (camLoc) {
    transform().SetPosition(camLoc->transform().position());
    if (Target) transform().SetRotation(Target->transform().rotation());
  } else {
    camLoc = Find("FPV Cam Loc");
  }
}

void FPVCam::SetQuality() {
  if (auto* camera = object().GetComponent<Camera>()) {
    camera->farClipPlane = ViewDistanceFor(prefs().GetInt(keys::GraphicsQuality), viewDistanceLow,
                                           viewDistanceMedium, viewDistanceHigh);
  }
}

}  // namespace game
