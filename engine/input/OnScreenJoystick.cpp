/*
 * Stores the knob's position; a non-finite component becomes 0 first, because std::clamp would let
 * a NaN through.
 */
#include "engine/input/OnScreenJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registration.h"

namespace engine {

REGISTER_COMPONENT(OnScreenJoystick);

void OnScreenJoystick::SetValue(Vec2 value) {
  for (int i = 0; i < 2; ++i) {
    const float v = std::isfinite(value[i]) ? value[i] : 0.0f;
    value_[i] = std::clamp(v, -1.0f, 1.0f);
  }
}

}  // namespace engine
