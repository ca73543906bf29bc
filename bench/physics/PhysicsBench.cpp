// What physics costs as the world grows: a sync (game code moved one body; every other collider
// stands still) and a ray cast, among 100 or 10,000 still box colliders on a grid. A sync should
// cost what changed, so the 10,000 case should stay within about twice the 100 case.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BulletPhysics.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace engine;

// `count` still boxes a metre wide, 4 m apart on a square grid, as trees stand in a level, and
// a drone-sized body with two colliders on child objects flying above them.
class Scenery {
 public:
  explicit Scenery(int count) : physics_(log_) {
    Services services;
    services.log = &log_;
    services.time = &time_;
    services.physics = &physics_;
    world_ = std::make_unique<World>(services);
    side_ = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    SceneObject* scenery = world_->CreateObject("Scenery");
    for (int i = 0; i < count; ++i) {
      SceneObject* tree = world_->CreateObject("Tree");
      tree->SetParent(scenery);
      tree->transform().SetLocalPosition(Vec3(4.0f * static_cast<float>(i % side_), 1.0f,
                                              4.0f * static_cast<float>(i / side_)));
      tree->AddComponent<BoxCollider>()->size = Vec3(1.0f, 2.0f, 1.0f);
    }
    drone_ = world_->CreateObject("Drone");
    auto* body = drone_->AddComponent<Rigidbody>();
    body->useGravity = false;
    for (const char* part : {"Hull", "Skid"}) {
      SceneObject* child = world_->CreateObject(part);
      child->SetParent(drone_);
      child->AddComponent<BoxCollider>()->size = Vec3(0.5f);
    }
    drone_->transform().SetPosition(Vec3(0.0f, 10.0f, 0.0f));
    // A few steps, as a level runs before anyone measures: Bullet's broadphase moves objects
    // that stay still into its tree of fixed ones only while it steps.
    for (int i = 0; i < 4; ++i) {
      physics_.SyncFromTransforms(*world_);
      physics_.Step(0.02f);
    }
    physics_.SyncFromTransforms(*world_);
  }

  // Game code moves the drone along the grid, as a controller does each frame.
  void MoveDrone() {
    along_ += 0.37f;
    const float extent = 4.0f * static_cast<float>(side_);
    if (along_ > extent) along_ -= extent;
    drone_->transform().SetPosition(Vec3(along_, 10.0f, 0.5f * along_));
  }
  Vec3 dronePosition() const { return drone_->transform().position(); }
  BulletPhysics& physics() { return physics_; }
  World& world() { return *world_; }

 private:
  Log log_;
  Time time_;
  BulletPhysics physics_;
  std::unique_ptr<World> world_;
  SceneObject* drone_ = nullptr;
  int side_ = 1;
  float along_ = 0.0f;
};

void BM_PhysicsSync(benchmark::State& state) {
  Scenery scenery(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    scenery.MoveDrone();
    scenery.physics().SyncFromTransforms(scenery.world());
  }
}
BENCHMARK(BM_PhysicsSync)->Arg(100)->Arg(10000);

// A cast straight down from the drone, after it moved (the ground-distance probe's pattern).
void BM_Raycast(benchmark::State& state) {
  Scenery scenery(static_cast<int>(state.range(0)));
  int hits = 0;
  for (auto _ : state) {
    scenery.MoveDrone();
    const Vec3 from = scenery.dronePosition() - Vec3(0.0f, 1.0f, 0.0f);
    hits += scenery.physics().Raycast(from, Vec3(0.0f, -1.0f, 0.0f)).has_value() ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Raycast)->Arg(100)->Arg(10000);

// A step of the simulation after the sync, for comparison: Bullet's own step walks every object
// (its islands), which no sync can spare.
void BM_PhysicsSyncAndStep(benchmark::State& state) {
  Scenery scenery(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    scenery.MoveDrone();
    scenery.physics().SyncFromTransforms(scenery.world());
    scenery.physics().Step(0.02f);
  }
}
BENCHMARK(BM_PhysicsSyncAndStep)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
