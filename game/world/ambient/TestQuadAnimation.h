#pragma once
// Sets the speed of its object's "Spin" clip when it starts (a turning pickup or sign).

#include "engine/core/Component.h"

namespace game {

class TestQuadAnimation : public engine::Behaviour {
 public:
  static constexpr const char* kClip = "Spin";

  float startSpeed = 2.0f;

  void OnStart() override;
};

}  // namespace game
