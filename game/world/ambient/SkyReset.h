#pragma once
// Ends a day carried over from a level. A sky manager outlives scene loads so that the time of
// day runs on from level to level; a scene that is no level (the main menu) has its own look and
// puts a SkyReset in it, which removes the carried-over manager (and the sun cycle on its object)
// when the scene starts. The next level then starts a day of its own.

#include "engine/core/Component.h"

namespace game {

class SkyReset : public engine::Behaviour {
 public:
  void OnStart() override;
};

}  // namespace game
