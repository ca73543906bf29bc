#pragma once
// Keeps the pointer's hover and the keyboard or gamepad selection on one control: the control
// the pointer is moved onto becomes the selected one, and a control that loses the selection drops its
// hover highlight too. Without it a menu can show two lit controls at once, one under the mouse
// and one selected by the keys. Sits on a Button, Slider or Toggle.

#include "engine/core/Component.h"
#include "engine/ui/UiEvents.h"

namespace game {

class HighlightFix : public engine::Behaviour,
                     public engine::PointerEnterListener,
                     public engine::DeselectListener {
 public:
  void OnPointerEnter(const engine::PointerEvent& event) override;
  void OnDeselect(const engine::UiEvent& event) override;

 private:
  bool PointerMovedThisFrame() const;
};

}  // namespace game
