#pragma once
// The hangar's turntable: turns its own object (the lit platform) and the model on show (the
// object tagged "Player") slowly about the world's up axis, so the player sees every side.

#include "engine/core/Component.h"

namespace game {

class HangarTurntable : public engine::Behaviour {
 public:
  float degreesPerSecond = 20.0f;

  void OnFrame() override;
};

}  // namespace game
