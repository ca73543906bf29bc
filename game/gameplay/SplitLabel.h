#pragma once
// A split against the best run on a text label: "+0.42" in `behindColour` when behind, "-0.42"
// in `aheadColour` when ahead, "0.00" in `levelColour` when level, after `caption`. On the HUD
// it clears itself `showSeconds` (game time) after each split; with showSeconds 0 it stays
// (the game-over summary's final delta).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Maths.h"

namespace game {

class SplitLabel : public engine::Behaviour {
 public:
  engine::Colour behindColour{1.0f, 0.33f, 0.3f, 1.0f};
  engine::Colour aheadColour{0.36f, 0.93f, 0.45f, 1.0f};
  engine::Colour levelColour{1.0f, 1.0f, 1.0f, 1.0f};
  std::string caption;
  float showSeconds = 2.5f;

  // `seconds` behind the best run (negative: ahead).
  void Show(double seconds);
  void Clear();
  engine::Sequence ClearLater();
};

}  // namespace game
