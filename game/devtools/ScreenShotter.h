#pragma once
// Takes a screenshot under a random number on each pull of the right trigger (one per pull:
// the trigger must go back to exactly 0 before the next), on the key 1 of the main row and on
// gamepad button 3.

#include "engine/core/Component.h"

namespace game {

class ScreenShotter : public engine::Behaviour {
 public:
  void OnFrame() override;
  // Captures the next frame to "Screenshot N.png" in the screenshot folder, N drawn from the
  // shared random source in [0, 9999999); a name already taken is drawn again.
  void TakeScreenshot();

  bool triggerDown = false;  // the trigger read other than 0 on the last frame
};

}  // namespace game
