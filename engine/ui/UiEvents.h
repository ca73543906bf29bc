#pragma once
// What the event system tells the components of a control. A component takes part by deriving
// from the listener interfaces it cares about; the event system finds them with dynamic_cast on
// the components of the control's object (the hit object, or its nearest ancestor that has a
// listener of that kind).

#include "engine/core/Maths.h"

namespace engine {

class EventSystem;
class SceneObject;

// The mouse is pointer -1; each touch is the pointer of its finger id.
inline constexpr int kMousePointerId = -1;

struct UiEvent {
  EventSystem* eventSystem = nullptr;
};

struct PointerEvent : UiEvent {
  int pointerId = kMousePointerId;
  Vec2 position{0.0f};       // screen pixels from the bottom-left
  Vec2 delta{0.0f};          // since the pointer's previous event
  Vec2 pressPosition{0.0f};  // where the press began
  SceneObject* hit = nullptr;      // the topmost raycast target under the pointer, if any
  SceneObject* pressed = nullptr;  // the object that took the press, if any
  bool dragging = false;
};

enum class NavDirection { None, Up, Down, Left, Right };

struct NavigateEvent : UiEvent {
  NavDirection direction = NavDirection::None;
  // A listener that consumes the step (a slider taking left and right) sets this; the selection
  // then stays.
  mutable bool used = false;
};

class PointerEnterListener {
 public:
  virtual ~PointerEnterListener() = default;
  virtual void OnPointerEnter(const PointerEvent& event) = 0;
};

class PointerExitListener {
 public:
  virtual ~PointerExitListener() = default;
  virtual void OnPointerExit(const PointerEvent& event) = 0;
};

class PointerDownListener {
 public:
  virtual ~PointerDownListener() = default;
  virtual void OnPointerDown(const PointerEvent& event) = 0;
};

class PointerUpListener {
 public:
  virtual ~PointerUpListener() = default;
  virtual void OnPointerUp(const PointerEvent& event) = 0;
};

// Pressed and released over the same object.
class PointerClickListener {
 public:
  virtual ~PointerClickListener() = default;
  virtual void OnPointerClick(const PointerEvent& event) = 0;
};

// Dragging starts with the first movement of a pointer pressed on the object and keeps going
// to the release wherever the pointer goes.
class DragListener {
 public:
  virtual ~DragListener() = default;
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent& event) = 0;
  virtual void OnEndDrag(const PointerEvent&) {}
};

class SelectListener {
 public:
  virtual ~SelectListener() = default;
  virtual void OnSelect(const UiEvent& event) = 0;
};

class DeselectListener {
 public:
  virtual ~DeselectListener() = default;
  virtual void OnDeselect(const UiEvent& event) = 0;
};

// The submit key or button while the object is selected.
class SubmitListener {
 public:
  virtual ~SubmitListener() = default;
  virtual void OnSubmit(const UiEvent& event) = 0;
};

// A navigation step while the object is selected, before the selection moves.
class NavigateListener {
 public:
  virtual ~NavigateListener() = default;
  virtual void OnNavigate(const NavigateEvent& event) = 0;
};

class ScrollListener {
 public:
  virtual ~ScrollListener() = default;
  virtual void OnScroll(const PointerEvent& event, Vec2 scrollDelta) = 0;
};

}  // namespace engine
