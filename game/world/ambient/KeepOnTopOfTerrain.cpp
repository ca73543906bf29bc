#include "game/world/ambient/KeepOnTopOfTerrain.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(KeepOnTopOfTerrain)
    .Setting("mask", &KeepOnTopOfTerrain::mask)
    .Setting("radius", &KeepOnTopOfTerrain::radius)
    .Setting("AlignWithNormal", &KeepOnTopOfTerrain::AlignWithNormal)
    .Setting("CheckInterval", &KeepOnTopOfTerrain::CheckInterval)
    .Setting("Instant", &KeepOnTopOfTerrain::Instant)
    .Field("first", &KeepOnTopOfTerrain::first)
    .Operation("Check", &KeepOnTopOfTerrain::Check);

void KeepOnTopOfTerrain::OnStart() {
  // Ground that is known does not move: the object already stands on it.
  if (groundKnown_) return;
  ScheduleRepeating("Check", kFirstCheckDelay, CheckInterval);
}

void KeepOnTopOfTerrain::SettleAt(float groundY) {
  groundKnown_ = true;
  knownGround_ = groundY;
  // At once, before the physics first places its colliders: a static object placed twice
  // costs a second broad-phase move and wakes what sleeps near it.
  PlaceOnKnownGround();
}

void KeepOnTopOfTerrain::PlaceOnKnownGround() {
  Transform& t = transform();
  const Vec3 p = t.position();
  t.SetPosition(Vec3(p.x, knownGround_ + radius, p.z));
  first = false;
}

void KeepOnTopOfTerrain::Check() {
  if (groundKnown_) {
    PlaceOnKnownGround();
    return;
  }
  const PhysicsSystem* physics = services().physics;
  if (!physics) return;
  Transform& t = transform();
  const Vec3 p = t.position();
  const auto hit = physics->Raycast(p + kWorldUp * kRayHeight, -kWorldUp, kUnlimitedDistance, mask);
  if (!hit || !hit->collider) return;

  const Vec3 ground(p.x, hit->point.y + radius, p.z);
  if (first || Instant) {
    first = false;
    t.SetPosition(ground);
  } else {
    t.SetPosition(Lerp(p, ground, Clamp01(time().deltaTime())));
  }
  if (AlignWithNormal) t.SetLocalRotation(FromToRotation(t.up(), hit->normal) * t.rotation());
}

}  // namespace game
