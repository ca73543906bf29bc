#pragma once
// A goal ring in the air (an instance of the game manager's goal template, tagged "Goal"). It
// starts large and worth a bonus, shrinks to half its size while the bonus lasts, then fades
// towards its end colour and is worth the normal score. When the drone flies through, it scores,
// squashes and fades out in a quarter of a second, has the next goal spawned and destroys itself.

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/Object.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class Goal : public engine::Behaviour {
 public:
  static constexpr std::int32_t kBonusPoints = 25;
  static constexpr std::int32_t kPoints = 10;

  bool activated = false;
  engine::Vec3 shrunkSize{0.0f};
  bool bonus = true;
  engine::Colour32 startColour{255, 46, 154, 255};
  engine::Colour32 endColour{255, 46, 154, 255};
  engine::Ref<engine::MeshRenderer> myRenderer;

  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Activate();
  engine::Sequence DoBonusAnim();
  engine::Sequence LerpColour();
  engine::Sequence DoActivatedAnim();

  // One step of the fade for a channel: c moves towards e by t, truncated to a whole 0..255.
  static std::uint8_t FadeChannel(std::uint8_t c, std::uint8_t e, float t);
};

}  // namespace game
