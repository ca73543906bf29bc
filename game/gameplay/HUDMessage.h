#pragma once
// The message line of the HUD ("Score +25", "Hover Mode: ON", tutorial lines): SetText shows a
// message and fires the "Flash" animation; the pulse sequences grow it and shrink it back.

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/Object.h"

namespace engine {
class AnimationController;
class Text;
}  // namespace engine

namespace game {

class HUDMessage : public engine::Behaviour {
 public:
  engine::Vec3 startScale{1.0f};
  engine::Vec3 bigScale{2.0f};
  engine::Ref<engine::Text> myText;
  engine::Ref<engine::AnimationController> myAnim;

  void OnStart() override;
  void SetText(std::string text);
  engine::Sequence AnimUp();
  engine::Sequence AnimDown();
};

}  // namespace game
