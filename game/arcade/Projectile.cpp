/*
 * Flies one shot from its start to a hit or the end of its lifetime. OnStart takes the heading
 * from the ship and schedules Die, OnFrame pushes along that heading, and OnTriggerEnter ends the
 * shot early. Destination is only recorded and does not steer.
 */
#include "game/arcade/Projectile.h"

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/arcade/Mob.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(Projectile)
    .Setting("Speed", &Projectile::Speed)
    .Field("Destination", &Projectile::Destination)
    .Field("direction", &Projectile::direction)
    .Operation("ShootTowards", &Projectile::ShootTowards)
    .Operation("Die", &Projectile::Die);

void Projectile::ShootTowards(Vec3 aimPoint) {
  log().Format("SHOOT TOWARDS: ({:.2f}, {:.2f}, {:.2f})", aimPoint.x, aimPoint.y, aimPoint.z);
  Destination = aimPoint;
}

void Projectile::OnStart() {
  source = Find("Player");
  // Without a ship the direction stays zero, so the shot gets no push and keeps just the velocity
  // it was given.
  if (source) direction = source->transform().forward();
  ScheduleCall("Die", kLifetime);
}

void Projectile::OnFrame() {
  // Created with no rotation, so its own frame is the world's: the push is along the heading the
  // ship had when the shot started.
  if (auto* body = object().GetComponent<Rigidbody>()) body->AddRelativeForce(direction * Speed);
}

void Projectile::OnTriggerEnter(Collider& other) {
  if (spent_) return;
  SceneObject& hit = other.object();
  if (hit.CompareTag("Terrain")) {
    Die();
  } else if (hit.CompareTag("Mob")) {
    auto* mob = hit.GetComponent<Mob>();
    // A stopped mob does not use up the shot, which flies on without scoring.
    if (!mob || mob->Stopped) return;
    mob->ShotDown();
    Die();
  }
}

void Projectile::Die() {
  spent_ = true;
  Destroy(&object());
}

}  // namespace game
