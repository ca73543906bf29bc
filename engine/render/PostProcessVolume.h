#pragma once
// Full-screen polish for the camera on the same object: exposure and a gentle tone curve, a light
// bloom around bright areas, a vignette. Game code only switches it on and off (enabled); the
// quality level may forbid the pass.

#include "engine/core/Component.h"

namespace engine {

class PostProcessVolume final : public Component {
 public:
  float exposure = 1.0f;         // multiplies the picture before the tone curve
  float bloom = 0.3f;            // strength of the glow added around bright areas (0: none)
  float bloomThreshold = 0.72f;  // brightness where the glow starts
  float vignette = 0.22f;        // darkening towards the corners (0: none, 1: black corners)
};

}  // namespace engine
