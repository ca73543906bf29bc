#pragma once
// The self-levelling assist's attitude limits, a rule of their own within the drone's physics
// step (DroneController::OnPhysicsStep, in DroneControllerPhysics.cpp).

#include "engine/core/Maths.h"

namespace game {

// Euler angles (read in [0, 360)) with the pitch kept within [-60, 60] degrees (300 or 60) and
// the roll put back to 30 or 330 degrees when it leaves about [-31, 31].
engine::Vec3 ClampAttitude(engine::Vec3 euler);

}  // namespace game
