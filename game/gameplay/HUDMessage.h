#pragma once
// The message line of the HUD ("Score +25", "Hover Mode: ON", tutorial lines): SetText shows a
// message and fires the "Flash" animation; the pulse sequences grow it, shrink it back and
// clear it. A new message cuts a running pulse short.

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
  // Starts the grow-and-shrink pulse that ends with the message cleared (the flash animation
  // calls it when it has run).
  void Pulse();
  engine::Sequence AnimUp();
  engine::Sequence AnimDown();
};

}  // namespace game
