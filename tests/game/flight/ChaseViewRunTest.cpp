// The chase view through the game binary and its runner: every drone is seen from behind and
// above with the horizon in the upper third at rest and all through a full climb, and next to
// walls and under bridges in every level the camera stays out of the scenery and in sight of
// the drone. The places next to walls and under ceilings are found by ray casts in the level
// loaded here (with the runner's seed, so streamed ground matches), so they follow the levels
// as they change.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PrimitiveColliders.h"
#include "game/core/DroneInfo.h"
#include "tests/game/support/GameTestSupport.h"
#include "tests/game/support/PrintedPose.h"
#include "tests/support/RunProgram.h"

namespace game::test {
namespace {

using engine::Vec3;
using testing_support::RunProgram;

constexpr float kPi = 3.14159265f;
constexpr float kHalfFieldOfView = 30.0f;  // the rig's chase camera: 60 degrees, vertical

// Where the horizon falls on the picture, 0 at the top and 1 at the bottom, for a camera looking
// down `pitch` degrees.
float HorizonRow(float pitchDegrees) {
  return 0.5f - 0.5f * std::tan(pitchDegrees * kPi / 180.0f) / std::tan(kHalfFieldOfView * kPi / 180.0f);
}

class ChaseView : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("chase-view"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  testing_support::ProgramResult Run(const std::string& level, int drone, const std::string& script) {
    testing_support::WriteFile(dir_ + "/prefs.toml", fmt::format("[int]\nCurrentDrone = {}\n", drone));
    testing_support::WriteFile(dir_ + "/script.txt", script);
    return RunProgram(DRONE_GAME_BINARY, {"--headless", "--scene", level, "--mode", "free", "--script",
                                          dir_ + "/script.txt", "--prefs", dir_ + "/prefs.toml", "--seed", "1234"});
  }
  std::string dir_;
};

TEST_F(ChaseView, EveryDroneIsSeenFromBehindAndAboveAtRestAndAllThroughAFullClimb) {
  std::ostringstream script;
  script << "at 1.5 print \"Chase Camera\"\nat 1.5 print Drone\nat 2 key down Space\n";
  for (int i = 1; i <= 16; ++i) {
    script << fmt::format("at {:.2f} print \"Chase Camera\"\nat {:.2f} print Drone\n", 2 + 0.25 * i, 2 + 0.25 * i);
  }
  script << "at 6.1 quit\n";
  for (int n = 0; n < 8; ++n) {
    const DroneInfo info = DroneInfo::GetDroneInfo(n);
    SCOPED_TRACE(info.PrefabName);
    auto r = Run("Park", n, script.str());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto cams = Poses(r, "Chase Camera");
    const auto drones = Poses(r, "Drone");
    ASSERT_EQ(cams.size(), 17u);
    ASSERT_EQ(drones.size(), 17u);

    // At rest: from behind (the drone faces +z, so the camera sits at lower z), above, looking
    // down far enough to see the drone and little enough to keep the horizon high.
    const Vec3 rest = cams[0].position - drones[0].position;
    EXPECT_LT(rest.z, -8.0f);
    EXPECT_NEAR(rest.x, 0.0f, 0.05f);
    EXPECT_NEAR(rest.y, info.CameraDistance.y, 0.3f);
    EXPECT_GT(cams[0].euler.x, 15.0f);
    EXPECT_LT(cams[0].euler.x, 24.0f);
    EXPECT_GT(HorizonRow(cams[0].euler.x), 0.0f);
    EXPECT_LT(HorizonRow(cams[0].euler.x), 1.0f / 3.0f) << "the horizon in the upper third";
    const float restDistance = engine::Magnitude(rest);

    // The climb: the drone reaches most of its top speed, and the camera keeps above and close.
    float topClimb = 0.0f;
    for (std::size_t i = 1; i < cams.size(); ++i) {
      const Vec3 off = cams[i].position - drones[i].position;
      topClimb = std::max(topClimb, drones[i].velocity.y);
      EXPECT_GT(off.y, 1.0f) << "above the drone, " << i;
      EXPECT_LT(engine::Magnitude(off), restDistance + 2.5f) << "kept up, " << i;
      EXPECT_GT(cams[i].euler.x, 4.0f) << "looking down, " << i;
      EXPECT_LT(cams[i].euler.x, 45.0f) << "not straight down, " << i;
      EXPECT_LT(HorizonRow(cams[i].euler.x), 0.5f) << "the horizon on the picture, " << i;
    }
    EXPECT_GT(topClimb, 0.6f * info.Speed) << "a full climb";
    EXPECT_GT(drones.back().position.y, drones[0].position.y + 0.5f * info.Speed) << "it climbed";
  }
}

// A place to test from: the drone at `position` facing `heading` degrees (about world up).
struct Spot {
  Vec3 position{0.0f};
  float heading = 0.0f;
  bool underCeiling = false;
};

// Places in a level where the resting chase point would lie in something solid: a drone just in
// front of a wall facing away from it, and a drone under a bridge or roof.
class SpotFinder {
 public:
  explicit SpotFinder(const engine::PhysicsSystem& physics) : physics_(physics) {}

  // The nearest static solid surface along a ray (the drone and other moving bodies are not
  // scenery; rings and other triggers are not solid).
  std::optional<engine::RaycastHit> Solid(Vec3 from, Vec3 direction, float reach) const {
    for (const auto& hit :
         physics_.RaycastAll(from, direction, reach, engine::kDefaultRaycastLayers, engine::TriggerHits::Ignore)) {
      if (hit.collider && !hit.collider->attachedRigidbody()) return hit;
    }
    return std::nullopt;
  }

  std::vector<Spot> Find(Vec3 start, const std::function<bool(Vec3)>& reject) const {
    std::vector<Spot> walls, ceilings;
    // Bridges and roofs are few and far between: a wider, coarser search of their own. The drone
    // goes 2.5 under the underside (1.5 over the ground at the least), so a bridge of any height
    // is lower than the camera's resting height over the drone.
    for (float x = -300; x <= 300; x += 6) {
      for (float z = -300; z <= 300; z += 6) {
        const std::optional<Vec3> ground = LowestSurface(start + Vec3(x, 60, z));
        if (!ground) continue;
        const auto up = Solid(*ground + Vec3(0, 0.1f, 0), Vec3(0, 1, 0), 40.0f);
        if (!up || up->distance < 2.5f) continue;
        const Vec3 p = *ground + Vec3(0, std::max(1.5f, up->distance - 2.5f), 0);
        if (!Inside(p) && !reject(p)) ceilings.push_back(Spot{p, 0.0f, true});
      }
    }
    for (float x = -90; x <= 90; x += 3) {
      for (float z = -90; z <= 90; z += 3) {
        const std::optional<Vec3> ground = LowestSurface(start + Vec3(x, 60, z));
        if (!ground) continue;
        const Vec3 p = *ground + Vec3(0, 1.5f, 0);
        if (Inside(p) || Solid(p, Vec3(0, 1, 0), 4.0f)) continue;
        for (int h = 0; h < 360; h += 45) {
          const float rad = static_cast<float>(h) * kPi / 180.0f;
          const Vec3 forward(std::sin(rad), 0, std::cos(rad));
          // A wall 1.2 to 3 behind: the anchor, some 10 behind, is past it.
          if (auto back = Solid(p, -forward, 3.0f); back && back->distance > 1.2f && !Solid(p, forward, 3.0f)) {
            if (!reject(p)) walls.push_back(Spot{p, static_cast<float>(h), false});
            break;
          }
        }
      }
    }
    std::vector<Spot> spots;
    Spread(walls, 8, spots);
    Spread(ceilings, 4, spots);
    return spots;
  }

 private:
  // The lowest surface below `high`: the ground under any bridge or roof.
  std::optional<Vec3> LowestSurface(Vec3 high) const {
    std::optional<Vec3> ground;
    for (const auto& hit : physics_.RaycastAll(high, Vec3(0, -1, 0), 120, engine::kDefaultRaycastLayers,
                                               engine::TriggerHits::Ignore)) {
      if (hit.collider && !hit.collider->attachedRigidbody()) ground = hit.point;
    }
    return ground;
  }
  // Whether a point is shut in: rays from 3 away on every side meet a surface before reaching
  // it (a ray from inside a collider would not see that collider).
  bool Inside(Vec3 p) const {
    for (const Vec3 d : {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1), Vec3(0, 1, 0)}) {
      if (!Solid(p + d * 3.0f, -d, 3.0f)) return false;
    }
    return true;
  }
  static void Spread(const std::vector<Spot>& from, std::size_t count, std::vector<Spot>& into) {
    if (from.empty()) return;
    const std::size_t step = std::max<std::size_t>(1, from.size() / count);
    for (std::size_t i = 0; i < from.size() && i / step < count; i += step) into.push_back(from[i]);
  }
  const engine::PhysicsSystem& physics_;
};

// Whether `p` lies within `margin` of the inside of a static solid box of the level (a
// geometric test of its own, apart from the ray casts the camera uses).
bool InsideABox(engine::World& world, Vec3 p, float margin) {
  for (engine::SceneObject* object : world.objects()) {
    if (!object->activeInHierarchy()) continue;
    const auto* box = object->GetComponent<engine::BoxCollider>();
    if (!box || box->isTrigger || box->attachedRigidbody()) continue;
    const Vec3 local = object->transform().InverseTransformPoint(p) - box->center;
    const Vec3 scale = object->transform().lossyScale();
    bool inside = true;
    for (int a = 0; a < 3; ++a) {
      const float half = 0.5f * box->size[a] * std::abs(scale[a]);
      inside = inside && std::abs(local[a] * scale[a]) < half + margin;
    }
    if (inside) return true;
  }
  return false;
}

class ChaseViewInLevel : public ChaseView, public testing::WithParamInterface<const char*> {};

TEST_P(ChaseViewInLevel, NextToWallsAndUnderBridgesTheCameraStaysOutOfTheSceneryAndInSightOfTheDrone) {
  const std::string level = GetParam();
  GameWorld world;
  world.Load(level);
  world.Frames(3);
  engine::World& scene = world.engine().world();
  const engine::PhysicsSystem* physics = scene.services().physics;
  ASSERT_NE(physics, nullptr);
  const SpotFinder finder(*physics);
  // Not inside a floor slab or other box (the lowest surface may lie under one).
  const std::vector<Spot> spots = finder.Find(world.Object("Drone").transform().position(),
                                              [&](Vec3 p) { return InsideABox(scene, p, 1.0f); });
  int walls = 0;
  for (const Spot& s : spots) walls += s.underCeiling ? 0 : 1;
  ASSERT_GE(walls, 3) << "walls to test against in " << level;
  // Every fixed level has bridges, roofs or cranes to fly under; the streamed uplands have none.
  if (level != "Hills") {
    ASSERT_GE(spots.size() - static_cast<std::size_t>(walls), 3u) << "ceilings to fly under in " << level;
  }

  std::ostringstream script;
  for (std::size_t i = 0; i < spots.size(); ++i) {
    const double t = 1.0 + static_cast<double>(i);
    script << fmt::format("at {:.2f} set Drone position {} {} {}\nat {:.2f} set Drone rotation 0 {} 0\n", t,
                          spots[i].position.x, spots[i].position.y, spots[i].position.z, t, spots[i].heading);
    for (double after : {0.3, 0.6, 0.9}) {
      script << fmt::format("at {:.2f} print \"Chase Camera\"\nat {:.2f} print Drone\n", t + after, t + after);
    }
  }
  script << fmt::format("at {} quit\n", spots.size() + 1);
  auto r = Run(level, static_cast<int>(Drone::Micro_CX), script.str());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto cams = Poses(r, "Chase Camera");
  const auto drones = Poses(r, "Drone");
  ASSERT_EQ(cams.size(), 3 * spots.size());
  ASSERT_EQ(drones.size(), cams.size());

  int pulledIn = 0, underTested = 0;
  for (std::size_t i = 0; i < cams.size(); ++i) {
    const Spot& s = spots[i / 3];
    const Vec3 cam = cams[i].position, drone = drones[i].position;
    SCOPED_TRACE(fmt::format("{} {} at ({:.1f}, {:.1f}, {:.1f}) heading {}", level,
                             s.underCeiling ? "under a ceiling" : "by a wall", s.position.x, s.position.y,
                             s.position.z, s.heading));
    EXPECT_FALSE(InsideABox(scene, cam, 0.1f)) << "camera at " << cam.x << " " << cam.y << " " << cam.z
                                               << ", drone at " << drone.x << " " << drone.y << " " << drone.z;
    // Nothing solid between the drone and the camera, seen from either end (a ray from inside a
    // collider does not hit that collider, so both ways together catch a camera inside one).
    const Vec3 line = cam - drone;
    const float length = engine::Magnitude(line);
    if (length > 1.0f) {
      const Vec3 dir = line / length;
      EXPECT_FALSE(finder.Solid(drone, dir, length)) << "in sight from the drone";
      EXPECT_FALSE(finder.Solid(cam, -dir, length)) << "in sight from the camera";
    }
    if (length < 10.0f) ++pulledIn;
    if (s.underCeiling) ++underTested;
  }
  EXPECT_GT(pulledIn, 0) << "some spot made the camera come in from its resting distance";
  std::printf("%s: %zu spots, %d camera samples pulled in, %d under a ceiling\n", level.c_str(), spots.size(),
              pulledIn, underTested);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ChaseViewInLevel,
                         testing::Values("Park", "Industrial", "Hills", "Skatepark", "Forest"));

}  // namespace
}  // namespace game::test
