/*
 * Places two kinds of flight camera. For the chase camera, OnFrame picks the easing rate and
 * OnPhysicsStep uses it: the chase point is led by the target's velocity, eased towards, limited
 * in lag, moved clear of solids and only then faced to the target. The first-person camera copies
 * a position and a rotation every frame instead. OnStart has to find the target and the anchor
 * before the first jump means anything.
 */
#include "game/flight/ChaseCam.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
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
    .Setting("maxLag", &ChaseCam::maxLag)
    .Setting("clearance", &ChaseCam::clearance)
    .Setting("viewDistanceLow", &ChaseCam::viewDistanceLow)
    .Setting("viewDistanceMedium", &ChaseCam::viewDistanceMedium)
    .Setting("viewDistanceHigh", &ChaseCam::viewDistanceHigh)
    .Setting("targetName", &ChaseCam::targetName)
    .Setting("anchorName", &ChaseCam::anchorName)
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
    // Adds to the angle the camera already has, so a second call on the same camera would apply
    // the offset twice.
    camera->fieldOfView += ReadFieldOfViewOffset(behaviour.prefs(), behaviour.log(), key);
  }
}
}  // namespace

void ChaseCam::CheckSettings() {
  for (auto [name, value] : {std::pair<const char*, float*>{"maxLag", &maxLag}, {"clearance", &clearance}}) {
    // The finite test also catches NaN, which would slip through the later comparisons with 0 and
    // reach the ray lengths.
    if (std::isfinite(*value) && *value >= 0.0f) continue;
    log().Warning(fmt::format("ChaseCam on '{}': {} {} is not a distance of 0 or more; off", object().name(),
                              name, *value));
    *value = 0.0f;
  }
}

void ChaseCam::OnStart() {
  // Comes before JumpToPosition, which already uses clearance through KeepClear.
  CheckSettings();
  AddFieldOfView(*this, keys::CustomFOVChase);
  Target = Find(targetName);
  camLoc = Find(anchorName);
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
  // The rate is multiplied by the physics step: with a step of 0.02 s, 25 closes half the gap each
  // step, while a followSpeed of 2 closes 4 percent of it.
  lerpSpeed = zooming ? 25.0f : followSpeed;
}

Vec3 ChaseCam::ChasePoint() const {
  const Vec3 anchor = camLoc ? camLoc->transform().position() : transform().position();
  const Vec3 target = Target ? Target->transform().position() : transform().position();
  // Distance.x and the anchor's own height play no part here. Anchor (5, 9, -10), target height 3
  // and Distance (1, 2, -4) give (5, 5, -14).
  return Vec3(anchor.x, target.y + Distance.y, anchor.z + Distance.z);
}

namespace {
// A missing target or body counts as standing still, so the lead points fall back to the present
// positions.
Vec3 VelocityOf(const SceneObject* target) {
  const Rigidbody* body = target ? target->GetComponent<Rigidbody>() : nullptr;
  return body ? body->velocity() : Vec3(0.0f);
}

const Rigidbody* BodyOf(const SceneObject* target) {
  return target ? target->GetComponent<Rigidbody>() : nullptr;
}
}  // namespace

Vec3 ChaseCam::LeadPoint(float seconds) const { return ChasePoint() + VelocityOf(Target.get()) * seconds; }

Vec3 ChaseCam::LeadTarget(float seconds) const {
  const Vec3 target = Target ? Target->transform().position() : transform().position();
  return target + VelocityOf(Target.get()) * seconds;
}

// Works in two passes: first along the line from the target, then away from surfaces close to the
// resulting point. The order matters, since the first pass can bring the camera near a side wall.
Vec3 ChaseCam::KeepClear(Vec3 from, Vec3 wanted) const {
  const PhysicsSystem* physics = services().physics;
  if (!physics || clearance <= 0.0f) return wanted;
  const Rigidbody* own = BodyOf(Target.get());
  // The nearest solid hit along a ray that is not part of the drone itself (goal rings and other
  // triggers never push the camera).
  auto nearest = [&](Vec3 origin, Vec3 direction, float reach) -> std::optional<RaycastHit> {
    // Returns the first hit that passes the test, so it relies on RaycastAll giving hits in order
    // of distance.
    for (const RaycastHit& hit :
         physics->RaycastAll(origin, direction, reach, kDefaultRaycastLayers, TriggerHits::Ignore)) {
      // With no body on the target, own is null and every hit counts as an obstacle.
      if (!own || !hit.collider || hit.collider->attachedRigidbody() != own) return hit;
    }
    return std::nullopt;
  };
  Vec3 p = wanted;
  const Vec3 line = wanted - from;
  const float length = Magnitude(line);
  // A shorter line has no usable direction, and dividing by a length of 0 would give NaN.
  if (length > 1e-4f) {
    const Vec3 direction = line / length;
    // Both ways: a one-sided surface (a mesh seen from its back) is only hit from one side.
    float free = length + clearance;
    // The ray runs clearance past the wanted point so that a wall just behind it counts too. With
    // length 10 and clearance 1, a hit at 10.5 puts the camera at 9.5.
    if (auto hit = nearest(from, direction, free)) free = hit->distance;
    // This distance is measured from the wanted end, so it is turned round: length 10 and a back
    // hit at 3 leave 7 free.
    if (auto back = nearest(wanted, -direction, length)) free = std::min(free, length - back->distance);
    if (free < length + clearance) p = from + direction * std::max(free - clearance, 0.0f);
  }
  // A wall alongside the line of sight would still cut the near plane: step back from it.
  for (const Vec3 axis : {kWorldRight, -kWorldRight, kWorldUp, -kWorldUp, kWorldForward, -kWorldForward}) {
    // Each push starts from the point the earlier axes left. A wall 0.3 away with clearance 0.5
    // moves the camera back by 0.2.
    if (auto hit = nearest(p, axis, clearance)) p -= axis * (clearance - hit->distance);
  }
  return p;
}

void ChaseCam::FaceTarget(Vec3 target) {
  // Nearer than 0.0001 units there is no direction to look in, so the camera keeps its rotation.
  if (SqrMagnitude(target - transform().position()) > 1e-8f) transform().LookAt(target, kWorldUp);
}

void ChaseCam::JumpToPosition() {
  const Vec3 target = LeadTarget(0.0f);
  transform().SetPosition(Target ? KeepClear(target, ChasePoint()) : ChasePoint());
  if (Target) FaceTarget(target);
}

void ChaseCam::OnPhysicsStep() {
  if (Following) {
    // Follow mode is a rigid offset: no easing, no clearance and no turning towards the target.
    if (Target) transform().SetPosition(Target->transform().position() + Distance);
    return;
  }
  // Tried again on each step while the anchor is missing; the jump on success avoids a long glide
  // from the old place.
  if (!camLoc) {
    Target = Find(targetName);
    camLoc = Find(anchorName);
    JumpToPosition();
  }
  // Aim for the drone as it will be after this step, so the camera is not drawn a step behind.
  const float dt = time().fixedDeltaTime();
  const Vec3 lead = LeadPoint(dt);
  Vec3 p = Lerp(transform().position(), lead, dt * lerpSpeed);
  // With maxLag 3, a camera 5 units off the lead point is put 3 units off it in the same
  // direction. This precedes KeepClear, so solids have the last word.
  if (maxLag > 0.0f && Magnitude(p - lead) > maxLag) p = lead + WithLength(p - lead, maxLag);
  if (!Target) {
    transform().SetPosition(p);
    return;
  }
  const Vec3 target = LeadTarget(dt);
  transform().SetPosition(KeepClear(target, p));
  FaceTarget(target);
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
  // The frame that finds the anchor does not move the camera; it starts to follow on the next one.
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
