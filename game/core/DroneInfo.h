#pragma once
// The catalogue of drone models: speed, turn rates, height ceiling, hover, chase-camera offset
// and price of each, from a table in code. Every call makes a new record its caller owns.

#include <string>

#include "engine/core/Maths.h"
#include "game/core/SharedTypes.h"

namespace game {

class DroneInfo {
 public:
  Drone DroneName = Drone::Micro_CX;
  std::string PrefabName;  // the model's template: "Drones/" + PrefabName
  float Speed = 35.0f;
  float PitchAmount = 75.0f;
  float YawAmount = 50.0f;
  float RollAmount = 50.0f;
  float MaxY = 200.0f;
  bool CanHover = false;
  engine::Vec3 CameraDistance{0.0f, 5.0f, -15.0f};
  int Cost = 25;

  DroneInfo(Drone droneName, std::string prefabName);
  DroneInfo(Drone droneName, std::string prefabName, float speed, float pitchAmount, float yawAmount,
            float rollAmount, float maxY, bool canHover, engine::Vec3 cameraDistance, int cost);

  // The record of a model; Micro_CX's for None and any value outside the table.
  static DroneInfo GetDroneInfo(Drone droneName);
  static DroneInfo GetDroneInfo(int droneNumber) { return GetDroneInfo(static_cast<Drone>(droneNumber)); }
};

}  // namespace game
