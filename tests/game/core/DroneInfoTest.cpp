/*
 * Checks the catalogue of drone models against a table written out by hand, field by field.
 * GetDroneInfo builds a record for a model or for a plain integer and returns it by value, so
 * callers may change what they get. The constructors are tested apart from it, because they know
 * nothing of the catalogue.
 */
#include "game/core/DroneInfo.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// The expected record of one model. The rows below fill it by position, so the order of the fields
// here must match them.
struct Row {
  Drone drone;
  const char* prefab;
  float speed, pitch, yaw, roll, maxY;
  bool canHover;
  engine::Vec3 camera;
  int cost;
};

TEST(DroneCatalogue, EveryModelHasItsRecord) {
  // Camera offsets are heights only (the model's anchor sets the distance behind): the two
  // biggest models a little higher, the two smallest a little lower.
  const engine::Vec3 near{0, 4, 0}, big{0, 4.5f, 0}, small{0, 3.5f, 0};
  // The prefab names are not always the enumerator's: Sabre uses "UQuadcopter", Racing_Quad
  // "RacingQuad" and Spectre "Phantom". They have to be compared as text and cannot be derived
  // from the model.
  const Row rows[] = {
      {Drone::Micro_CX, "Micro_CX", 35, 75, 50, 50, 200, false, near, 25},
      {Drone::HX4, "HX4", 50, 75, 85, 50, 200, false, near, 10},
      {Drone::Electrix, "Electrix", 45, 75, 100, 50, 200, true, near, 25},
      {Drone::Hexacopter, "Hexacopter", 60, 75, 30, 50, 200, true, big, 25},
      {Drone::Sabre, "UQuadcopter", 125, 75, 75, 75, 200, false, near, 100},
      {Drone::Racing_Quad, "RacingQuad", 200, 100, 100, 100, 200, false, small, 500},
      {Drone::Delivery, "Delivery", 100, 75, 45, 40, 300, true, big, 1000},
      {Drone::Spectre, "Phantom", 150, 75, 125, 50, 300, true, small, 250},
  };
  for (const Row& r : rows) {
    const DroneInfo d = DroneInfo::GetDroneInfo(r.drone);
    SCOPED_TRACE(r.prefab);
    EXPECT_EQ(d.DroneName, r.drone);
    EXPECT_EQ(d.PrefabName, r.prefab);
    EXPECT_EQ(d.Speed, r.speed);
    EXPECT_EQ(d.PitchAmount, r.pitch);
    EXPECT_EQ(d.YawAmount, r.yaw);
    EXPECT_EQ(d.RollAmount, r.roll);
    EXPECT_EQ(d.MaxY, r.maxY);
    EXPECT_EQ(d.CanHover, r.canHover);
    EXPECT_EQ(d.CameraDistance, r.camera);
    EXPECT_EQ(d.Cost, r.cost);
  }
}

// An integer that names no model, negative or too large, falls back to Micro_CX instead of
// failing, so a bad number still gives a usable record.
TEST(DroneCatalogue, UnknownValuesGiveTheFirstModel) {
  for (int value : {-1, 8, 42, -7, 1 << 30}) {
    const DroneInfo d = DroneInfo::GetDroneInfo(value);
    EXPECT_EQ(d.DroneName, Drone::Micro_CX) << value;
    EXPECT_EQ(d.PrefabName, "Micro_CX") << value;
  }
}

TEST(DroneCatalogue, RecordsAreFreshCopies) {
  DroneInfo a = DroneInfo::GetDroneInfo(Drone::HX4);
  const DroneInfo b = DroneInfo::GetDroneInfo(Drone::HX4);
  a.Speed = 999;
  EXPECT_EQ(b.Speed, 50);
  EXPECT_EQ(DroneInfo::GetDroneInfo(Drone::HX4).Speed, 50) << "nothing is cached";
}

// Giving Electrix to the constructor does not fetch its catalogue entry: the speed is the default
// 35 and not 45, it cannot hover, and the camera sits at (0, 5, -15).
TEST(DroneCatalogue, ConstructorsStartFromTheDefaults) {
  const DroneInfo d(Drone::Electrix, "Custom");
  EXPECT_EQ(d.Speed, 35);
  EXPECT_EQ(d.PitchAmount, 75);
  EXPECT_EQ(d.MaxY, 200);
  EXPECT_FALSE(d.CanHover);
  EXPECT_EQ(d.CameraDistance, engine::Vec3(0, 5, -15));
  EXPECT_EQ(d.Cost, 25);
  // Each argument is a different number, so a swapped pair would show: the fourth one after the
  // name has to arrive as RollAmount.
  const DroneInfo full(Drone::HX4, "X", 1, 2, 3, 4, 5, true, engine::Vec3(6, 7, 8), 9);
  EXPECT_EQ(full.RollAmount, 4);
  EXPECT_EQ(full.CameraDistance, engine::Vec3(6, 7, 8));
  EXPECT_EQ(full.Cost, 9);
}

}  // namespace
}  // namespace game
