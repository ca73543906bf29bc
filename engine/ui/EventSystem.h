#pragma once
// The EventSystem (one per scene) turns input into interface events each frame (OnFrame):
//
// - Selection: one selected control or none ("none" is a valid state; the game notices and
//   fixes it). firstSelected is selected at start. Changing the selection sends OnDeselect to
//   the old object and OnSelect to the new one; alreadySelecting() is true meanwhile, and a
//   SetSelected from inside those handlers is refused.
// - Navigation: arrow keys, the gamepad's d-pad (buttons 11-14) and the left stick (the
//   "Horizontal" / "Vertical" axes, which the arrows and WASD also feed) step the selection to
//   the nearest control in that direction on the screen; a held direction steps again after
//   repeatDelay and then repeatRate times a second (unscaled time: menus work while paused).
//   Tab / Shift+Tab step through the controls in reading order. The selected object's
//   NavigateListeners see each step first (a slider takes left and right).
// - Submit: Return, KeypadEnter, Space or gamepad A (button 0) submit the selected object.
// - Pointers: the mouse (pointer -1, left button) and every touch (its finger id) raycast the
//   canvases, topmost first, and deliver enter / exit, down / up / click, drag (from the first
//   movement after a press until the release) and scroll to the hit object or its nearest
//   ancestor with a listener of that kind. A press selects the control it lands on, or clears
//   the selection when it lands on none.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvents.h"

namespace engine {

class Canvas;
class Selectable;

class EventSystem : public Component {
 public:
  Ref<SceneObject> firstSelected;
  float repeatDelay = 0.4f;  // seconds before a held direction steps again
  float repeatRate = 8.0f;   // steps per second after that
  float stickThreshold = 0.5f;
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";

  SceneObject* selected() const { return selected_.get(); }
  void SetSelected(SceneObject* object);
  bool alreadySelecting() const { return selecting_; }

  // The topmost raycast target under a screen point on any canvas of this world, or nullptr.
  SceneObject* Raycast(Vec2 screenPoint) const;
  // Whether a pointer (the mouse, or a touch by finger id) is over the interface.
  bool PointerOverInterface(int pointerId = kMousePointerId) const;

  // Steps the selection as a navigation key would (for scripted runs and game code).
  void Navigate(NavDirection direction);
  // Submits the selected object as the submit key would.
  void Submit();

  // The first enabled event system of a world (objects in creation order), or nullptr.
  static EventSystem* Find(World& world);

  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  struct Pointer {
    int id = kMousePointerId;
    Vec2 position{0.0f};
    Vec2 pressPosition{0.0f};
    bool down = false;
    bool dragging = false;
    Ref<SceneObject> hovered;  // the object that had the enter
    Ref<SceneObject> hit;      // the raycast result at the last position
    Ref<SceneObject> pressed;  // took OnPointerDown
    Ref<SceneObject> clicked;  // will take OnPointerClick if released over it
    Ref<SceneObject> dragged;  // takes the drag events
  };

  PointerEvent MakeEvent(const Pointer& p, Vec2 delta) const;
  void PointerMoved(Pointer& p, Vec2 position);
  void PointerPressed(Pointer& p, Vec2 position);
  void PointerReleased(Pointer& p, Vec2 position, bool cancelled);
  void UpdateHover(Pointer& p, SceneObject* hit);
  void ProcessMouse();
  void ProcessTouches();
  void ProcessNavigation();
  void ProcessSubmit();
  void ProcessScroll();
  NavDirection HeldDirection() const;
  void Step(NavDirection direction);
  void StepInOrder(bool backwards);

  Ref<SceneObject> selected_;
  bool selecting_ = false;
  Pointer mouse_;
  std::map<int, Pointer> touches_;  // by finger id
  NavDirection heldDirection_ = NavDirection::None;
  float repeatTimer_ = 0.0f;
  bool warnedSecond_ = false;
};

}  // namespace engine
