#pragma once
// Opens a menu panel by growing its scale: half a second after it starts, the panel's local
// scale eases from its authored scale to (x * ScaleX, y * ScaleY, z) and stays there. With the
// defaults a panel authored at a tenth of its height opens to full height.

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class RectLayout;
}

namespace game {

class PanelExpander : public engine::Behaviour {
 public:
  // Seconds between the start and the growth.
  static constexpr float kDelay = 0.5f;
  // Squared distance of scales that counts as there.
  static constexpr float kDoneSquared = 9.99999944e-11f;

  float ScaleX = 1.0f;
  float ScaleY = 10.0f;
  float Speed = 1.5f;  // the share of the remaining growth covered per second
  engine::Vec3 startScale{1.0f};
  engine::Vec3 endScale{1.0f};

  void OnStart() override;

  // Starts the growth (scheduled by OnStart).
  void StartExpand();
  engine::Sequence Expand();

 private:
  engine::Ref<engine::RectLayout> rect_;
};

}  // namespace game
