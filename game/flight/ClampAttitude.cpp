/*
 * Replaces pitch and roll beyond their limits with fixed angles: pitch 100 becomes 60, and pitch
 * 250 becomes 300.
 */
#include "game/flight/ClampAttitude.h"

namespace game {

using engine::Vec3;

Vec3 ClampAttitude(Vec3 e) {
  if (e.x > 180.0f && e.x < 300.0f) {
    e.x = 300.0f;
  } else if (e.x > 60.0f && e.x < 180.0f) {
    e.x = 60.0f;
  }
  if (e.z > 180.0f && e.z < 329.0f) {
    e.z = 330.0f;
  } else if (e.z > 31.0f && e.z < 180.0f) {
    e.z = 30.0f;
  }
  return e;
}

}  // namespace game
