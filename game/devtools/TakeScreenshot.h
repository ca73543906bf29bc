#pragma once
// Saves numbered screenshots on F9: screenshot1.png, screenshot2.png, ... in the screenshot
// folder, skipping every name already there, so no earlier picture is ever overwritten.

#include <cstdint>

#include "engine/core/Component.h"

namespace game {

class TakeScreenshot : public engine::Behaviour {
 public:
  void OnFrame() override;
  // Captures the next frame under the next free number.
  void Take();

  std::int32_t screenshotCount = 0;  // the number of the last file name tried
};

}  // namespace game
