#pragma once
// One-shot helpers for effects: an object that removes itself after a moment (a dust puff), and
// one that sets the speed of its "Spin" clip when it starts (a turning pickup or sign).

#include "engine/core/Component.h"

namespace game {

class ParticleAutoDestroy : public engine::Behaviour {
 public:
  float Duration = 0.5f;  // seconds of game time

  void OnStart() override;
};

class TestQuadAnimation : public engine::Behaviour {
 public:
  static constexpr const char* kClip = "Spin";

  float startSpeed = 2.0f;

  void OnStart() override;
};

}  // namespace game
