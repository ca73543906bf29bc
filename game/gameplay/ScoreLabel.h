#pragma once
// A number label that counts up to its target one step every `Duration` seconds, so a score
// rolls up instead of jumping.

#include <cstdint>

#include "engine/core/Component.h"

namespace game {

class ScoreLabel : public engine::Behaviour {
 public:
  float Duration = 0.015f;
  std::int32_t currentScore = 0;
  std::int32_t targetScore = 0;

  void OnStart() override;
  void SetScore(std::int32_t score) { targetScore = score; }
  void UpdateScore();
};

}  // namespace game
