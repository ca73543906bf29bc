#include "game/core/DroneInfo.h"

namespace game {

DroneInfo::DroneInfo(Drone droneName, std::string prefabName)
    : DroneName(droneName), PrefabName(std::move(prefabName)) {}

DroneInfo::DroneInfo(Drone droneName, std::string prefabName, float speed, float pitchAmount,
                     float yawAmount, float rollAmount, float maxY, bool canHover,
                     engine::Vec3 cameraDistance, int cost)
    : DroneName(droneName),
      PrefabName(std::move(prefabName)),
      Speed(speed),
      PitchAmount(pitchAmount),
      YawAmount(yawAmount),
      RollAmount(rollAmount),
      MaxY(maxY),
      CanHover(canHover),
      CameraDistance(cameraDistance),
      Cost(cost) {}

DroneInfo DroneInfo::GetDroneInfo(Drone droneName) {
  // Each record starts from the defaults and overwrites what differs from them. The camera
  // offsets are heights over the drone only: its template's "Cam Loc" sets how far behind the
  // chase camera sits, about three times the height, so the view looks down some 19 degrees and
  // the horizon stays in the upper third of the picture. Bigger models sit a little farther off.
  const engine::Vec3 near{0.0f, 4.0f, 0.0f};
  const engine::Vec3 big{0.0f, 4.5f, 0.0f};
  const engine::Vec3 small{0.0f, 3.5f, 0.0f};
  switch (droneName) {
    case Drone::HX4: {
      DroneInfo d(Drone::HX4, "HX4");
      d.Speed = 50;
      d.YawAmount = 85;
      d.CameraDistance = near;
      d.Cost = 10;
      return d;
    }
    case Drone::Electrix: {
      DroneInfo d(Drone::Electrix, "Electrix");
      d.Speed = 45;
      d.YawAmount = 100;
      d.CanHover = true;
      d.CameraDistance = near;
      return d;
    }
    case Drone::Hexacopter: {
      DroneInfo d(Drone::Hexacopter, "Hexacopter");
      d.Speed = 60;
      d.YawAmount = 30;
      d.CanHover = true;
      d.CameraDistance = big;
      return d;
    }
    case Drone::Sabre: {
      DroneInfo d(Drone::Sabre, "UQuadcopter");
      d.Speed = 125;
      d.YawAmount = 75;
      d.RollAmount = 75;
      d.CameraDistance = near;
      d.Cost = 100;
      return d;
    }
    case Drone::Racing_Quad: {
      DroneInfo d(Drone::Racing_Quad, "RacingQuad");
      d.Speed = 200;
      d.PitchAmount = 100;
      d.YawAmount = 100;
      d.RollAmount = 100;
      d.CameraDistance = small;
      d.Cost = 500;
      return d;
    }
    case Drone::Delivery: {
      DroneInfo d(Drone::Delivery, "Delivery");
      d.Speed = 100;
      d.YawAmount = 45;
      d.RollAmount = 40;
      d.MaxY = 300;
      d.CanHover = true;
      d.CameraDistance = big;
      d.Cost = 1000;
      return d;
    }
    case Drone::Spectre: {
      DroneInfo d(Drone::Spectre, "Phantom");
      d.Speed = 150;
      d.YawAmount = 125;
      d.MaxY = 300;
      d.CanHover = true;
      d.CameraDistance = small;
      d.Cost = 250;
      return d;
    }
    default: {
      DroneInfo d(Drone::Micro_CX, "Micro_CX");
      d.CameraDistance = near;
      return d;
    }
  }
}

}  // namespace game
