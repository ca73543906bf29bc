#pragma once
// An effect object that removes itself after a moment (a dust puff).

#include "engine/core/Component.h"

namespace game {

class ParticleAutoDestroy : public engine::Behaviour {
 public:
  float Duration = 0.5f;  // seconds of game time

  void OnStart() override;
};

}  // namespace game
