/*
 * Runs one mob as a per-frame loop: bring it back if it strayed or fell, renew the waypoint when
 * its time is up, turn towards it and step forward. OnStart looks up the ship and the walking
 * controller, and OnFrame copes with either being absent. Teleport sets the position and
 * GetNewWayPoint the goal. Stopped, which PlayerController sets on contact, shuts off both OnFrame
 * and ShotDown.
 */
#include "game/arcade/Mob.h"

#include "engine/core/Random.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "game/gameplay/GameManager.h"
#include "game/world/ambient/KeepOnTopOfTerrain.h"

namespace game {

using namespace engine;

// Teleport is overloaded, so each address is cast to the signature meant; a bare &Mob::Teleport
// would be ambiguous.
REGISTER_BEHAVIOUR(Mob)
    .Setting("Speed", &Mob::Speed)
    .Field("Stopped", &Mob::Stopped)
    .Field("wayPoint", &Mob::wayPoint)
    .Field("lastWaypoint", &Mob::lastWaypoint)
    .Operation("GetNewWayPoint", &Mob::GetNewWayPoint)
    .Operation("Teleport", static_cast<void (Mob::*)()>(&Mob::Teleport))
    .Operation("Teleport", static_cast<void (Mob::*)(int)>(&Mob::Teleport))
    .Operation("ShotDown", &Mob::ShotDown);

namespace {
float Sign(std::int32_t draw) { return draw == 0 ? 1.0f : -1.0f; }
}  // namespace

void Mob::OnCreate() { lastWaypoint = time().WallClock(); }

void Mob::OnStart() {
  target = Find("Player");
  controller = object().GetComponent<CharacterController>();
  // Position first, then goal: the waypoint is an offset from wherever the mob stands.
  Teleport(kTeleportDistance);
  GetNewWayPoint();
}

void Mob::OnFrame() {
  if (Stopped) return;
  const Vec3 p = transform().position();
  // With no ship, only the drop below the floor brings the mob back. Both cases end the frame,
  // since p is then out of date.
  if (const SceneObject* ship = target.get()) {
    if (Distance(p, ship->transform().position()) > kStrayDistance || p.y < kFloorHeight) {
      Teleport(kTeleportDistance);
      return;
    }
  } else if (p.y < kFloorHeight) {
    Teleport(kTeleportDistance);
    return;
  }
  const double now = time().WallClock();
  if (now - lastWaypoint > kWaypointSeconds) {
    lastWaypoint = now;
    GetNewWayPoint();
  }
  // Only about the vertical: the mob stays upright on slopes.
  const Vec3 look(wayPoint.x, p.y, wayPoint.z);
  // On the waypoint itself there is no direction to look in, so the old heading is kept and the
  // mob walks on.
  if (SqrMagnitude(look - p) > 1e-6f) transform().LookAt(look, kWorldUp);
  const Vec3 step = transform().forward() * Speed * time().deltaTime();
  if (CharacterController* walker = controller.get()) {
    walker->Move(step);
  } else {
    transform().SetPosition(p + step);
  }
}

void Mob::GetNewWayPoint() {
  // Qualified because the member random hides the inherited function of that name.
  RandomSource& shared = Behaviour::random();
  const float sx = Sign(shared.Range(0, 2));
  const auto dx = static_cast<float>(shared.Range(100, 200));
  const float sz = Sign(shared.Range(0, 2));
  const auto dz = static_cast<float>(shared.Range(100, 200));
  const Vec3 local = transform().localPosition();
  wayPoint = Vec3(local.x + sx * dx, local.y, local.z + sz * dz);
}

void Mob::Teleport(int distance) {
  const Vec3 p = target ? target->transform().position() : Vec3(0.0f);
  const float sx = Sign(random.Next(0, 2));
  const float sz = Sign(random.Next(0, 2));
  // Half the distance, rounded up: 500 gives offsets from 250 upwards, 5 would give them from 3.
  const int low = distance - distance / 2;
  const auto dx = static_cast<float>(random.Next(low, distance));
  const auto dz = static_cast<float>(random.Next(low, distance));
  transform().SetPosition(Vec3(p.x + sx * dx, kTeleportHeight, p.z + sz * dz));
  if (auto* settle = object().GetComponent<KeepOnTopOfTerrain>()) settle->Check();
}

void Mob::ShotDown() {
  if (Stopped) return;
  if (GameManager* game = GameManager::Instance.get()) game->AddScore(kShotPoints);
  Teleport(kTeleportDistance);
}

}  // namespace game
