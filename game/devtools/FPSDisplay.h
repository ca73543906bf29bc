#pragma once
// Keeps a smoothed frame time and shows it, with the frames per second, on a small overlay
// label that F3 shows and hides.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

class FPSDisplay : public engine::Behaviour {
 public:
  // The overlay's text, on an object of its own: that object is shown and hidden. Optional.
  engine::Ref<engine::Text> label;
  bool shown = false;  // whether the overlay shows when the scene starts

  void OnStart() override;
  void OnFrame() override;
  // Shows or hides the overlay.
  void Toggle();

  float deltaTime = 0.0f;  // smoothed frame time, seconds

 private:
  void Show();
};

// One step of the smoothing: a tenth of the way from `smoothed` to this frame's time.
float SmoothFrameTime(float smoothed, float frameTime);

}  // namespace game
