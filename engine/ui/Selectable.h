#pragma once
// The base of the interface controls (Button, Slider, Toggle): it can be selected and navigated
// to, and shows its state by tinting its target graphic (by default the first Graphic of its
// object): normal, highlighted (pointer over it or selected), pressed, disabled. The selected
// control also gets a frame drawn around it, so keyboard and gamepad players always see it.
//
// Navigation is automatic (the nearest control on the screen in the pressed direction) unless a
// selectOnUp / Down / Left / Right object is named; "None" keeps the control out of navigation.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvents.h"

namespace engine {

class EventSystem;
class RectLayout;

enum class NavigationMode { Automatic, None };

// Controls smaller than this (reference units, 48 px at 720p) still take pointers over a
// square this big around their centre.
inline constexpr float kMinimumTouchTarget = 48.0f;

class Selectable : public Component,
                   public UiDrawable,
                   public PointerEnterListener,
                   public PointerExitListener,
                   public PointerDownListener,
                   public PointerUpListener,
                   public SelectListener,
                   public DeselectListener {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  Ref<Graphic> targetGraphic;  // none: the first Graphic of the object
  Colour normalColour{1.0f, 1.0f, 1.0f, 1.0f};
  Colour highlightedColour{1.0f, 0.86f, 0.45f, 1.0f};
  Colour pressedColour{0.78f, 0.66f, 0.32f, 1.0f};
  Colour disabledColour{0.62f, 0.62f, 0.62f, 0.5f};
  float fadeDuration = 0.08f;  // seconds (unscaled) for the tint to reach a new state's colour
  // The frame around the selected control (reference units; 0: none).
  float selectionFrame = 3.0f;
  Colour selectionFrameColour{1.0f, 0.84f, 0.1f, 1.0f};
  NavigationMode navigation = NavigationMode::Automatic;
  Ref<SceneObject> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;

  // Enabled, interactable, on an active object, and no CanvasGroup above it says otherwise.
  bool CanInteract() const;
  // Also visible (its graphic enabled, not faded out by a group) and taking part in navigation.
  bool CanBeNavigatedTo() const;
  State state() const;
  bool hovered() const { return hovered_; }
  bool pressed() const { return pressed_; }
  bool isSelected() const;

  // Selects this control through the scene's event system.
  void Select();
  // The control in a direction: the named one if set and navigable, else the nearest.
  Selectable* FindNeighbour(NavDirection direction) const;

  Graphic* graphic() const;
  RectLayout* rect() const;
  EventSystem* eventSystem() const;

  // --- Events ---------------------------------------------------------------------------------
  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerExit(const PointerEvent& event) override { OnPointerExit(&event); }
  // With no event (nullptr) only the hover highlight is cleared: a behaviour calls it when its
  // control loses the selection.
  void OnPointerExit(const PointerEvent* event);
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnSelect(const UiEvent& event) override;
  void OnDeselect(const UiEvent& event) override;

  void Draw(UiDrawContext& context) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override;

 protected:
  // Shows the pressed colour for a moment (a submit from the keyboard).
  void FlashPressed(float seconds = 0.1f) { flash_ = seconds; }
  // The tint the current state asks for.
  Colour StateColour() const;

 private:
  bool hovered_ = false;
  bool pressed_ = false;
  float flash_ = 0.0f;
  Colour tint_{1.0f, 1.0f, 1.0f, 1.0f};
  bool tintStarted_ = false;
  mutable Ref<EventSystem> eventSystem_;
  mutable std::int64_t lookupFrame_ = -1;
};

}  // namespace engine
