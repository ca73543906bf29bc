/*
 * Starts the arcade field with the ship at rest and without gravity, and gives the tests a mob, a
 * projectile count and a way to compare rotations.
 */
#include "tests/game/arcade/ArcadeTestSupport.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace game::test {

void ArcadeTest::SetUp() {
  world.Load("ArcadeField");
  world.Frame();
  body().SetUseGravity(false);
  body().SetVelocity(engine::Vec3(0.0f));
}

Mob& ArcadeTest::SpawnMob(engine::Vec3 position, const char* path) {
  engine::SceneObject* mob = world.engine().scenes().Spawn(path, position, engine::IdentityRotation());
  EXPECT_NE(mob, nullptr) << path;
  world.Frame();
  // The mob's first frame may have moved it, so it is put back where the caller wanted it.
  mob->transform().SetPosition(position);
  return *mob->GetComponent<Mob>();
}

int ArcadeTest::Shots() { return static_cast<int>(world.engine().world().FindAllWithTag("Projectile").size()); }

float DegreesBetween(engine::Quat a, engine::Quat b) {
  // q and -q are the same rotation, hence the absolute value. The cap at 1 keeps rounding from
  // pushing acos out of its domain and returning NaN.
  const float dot = std::min(1.0f, std::abs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z));
  return 2.0f * std::acos(dot) * 57.2957795f;
}

}  // namespace game::test
