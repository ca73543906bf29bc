// The event system's pointers: the mouse and each touch, raycast against the canvases and
// turned into enter / exit, down / up / click, drag and scroll events.

#include <set>

#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiDispatch.h"

namespace engine {

// Searches canvas by canvas and stops at the first with a hit, so objects on later canvases are
// not reached. Within a canvas the walk goes on after a hit, since a later object may cover it.
SceneObject* EventSystem::Raycast(Vec2 screenPoint) const {
  for (Canvas* canvas : Canvas::AllIn(world())) {
    SceneObject* top = nullptr;
    // Drawing order: the last hit is the one drawn on top.
    canvas->Walk([&](SceneObject& object, const GroupState& groups) {
      // Faded-out panels (alpha 0) let pointers through like ones that do not block.
      if (!groups.blocksRaycasts || groups.alpha <= 0.0f) return false;
      // Controls pass a minimum size to the rectangle test so that small ones stay easy to touch;
      // plain graphics are tested with no minimum.
      const float minimum = object.GetComponent<Selectable>() ? kMinimumTouchTarget : 0.0f;
      for (const auto& c : object.components()) {
        const auto* g = dynamic_cast<const Graphic*>(c.get());
        if (!g || !g->raycastTarget || !g->isActiveAndEnabled() || g->destroyPending()) continue;
        const RectLayout* r = g->rect();
        if (r && r->ContainsScreenPoint(screenPoint, minimum)) {
          top = &object;
          // One hit graphic is enough to make the object the target, so its other components are
          // skipped.
          break;
        }
      }
      return true;
    });
    if (top) return top;
  }
  return nullptr;
}

// The mouse is raycast afresh at its current position, while a touch answers from the hit stored
// when it was last processed. An unknown or already released finger gives false.
bool EventSystem::PointerOverInterface(int pointerId) const {
  if (pointerId == kMousePointerId) {
    const Input* in = services().input;
    return in && in->mousePresent() && Raycast(in->mousePosition()) != nullptr;
  }
  auto it = touches_.find(pointerId);
  return it != touches_.end() && it->second.hit.get() != nullptr;
}

// The event is a snapshot of the pointer, so callers set position, hit and dragging before making
// it; later changes to the pointer do not reach it.
PointerEvent EventSystem::MakeEvent(const Pointer& p, Vec2 delta) const {
  PointerEvent e;
  e.eventSystem = const_cast<EventSystem*>(this);
  e.pointerId = p.id;
  e.position = p.position;
  e.delta = delta;
  e.pressPosition = p.pressPosition;
  e.hit = p.hit.get();
  e.pressed = p.pressed.get();
  e.dragging = p.dragging;
  return e;
}

// Compares listener objects, not raw hits. When a pointer moves from a button's label to its
// background, both resolve to the button and no event is sent. An object that listens for the exit
// alone is used when no enter listener is found.
void EventSystem::UpdateHover(Pointer& p, SceneObject* hit) {
  SceneObject* target = FindListenerObject<PointerEnterListener>(hit);
  if (!target) target = FindListenerObject<PointerExitListener>(hit);
  SceneObject* old = p.hovered.get();
  if (target == old) return;
  const PointerEvent e = MakeEvent(p, Vec2(0.0f));
  // Stored before the events, so a handler that causes another hover update compares against the
  // new target.
  p.hovered = target;
  SendTo<PointerExitListener>(old, [&](PointerExitListener& l) { l.OnPointerExit(e); });
  SendTo<PointerEnterListener>(target, [&](PointerEnterListener& l) { l.OnPointerEnter(e); });
}

void EventSystem::PointerMoved(Pointer& p, Vec2 position) {
  const Vec2 delta = position - p.position;
  p.position = position;
  SceneObject* hit = Raycast(position);
  p.hit = hit;
  // A touch has no hover of its own: it enters on its press and leaves on its release.
  if (p.id == kMousePointerId || p.down) UpdateHover(p, hit);
  // Drag events need a real movement while pressed; a press that stays put never begins a drag.
  if (!p.down || delta == Vec2(0.0f)) return;
  SceneObject* dragged = p.dragged.get();
  if (!dragged) return;
  // The first movement sends OnBeginDrag and then OnDrag with the same delta, so no distance is
  // lost. The target was fixed at the press and keeps getting events when the pointer leaves it.
  if (!p.dragging) {
    p.dragging = true;
    const PointerEvent begin = MakeEvent(p, delta);
    SendTo<DragListener>(dragged, [&](DragListener& l) { l.OnBeginDrag(begin); });
  }
  const PointerEvent e = MakeEvent(p, delta);
  SendTo<DragListener>(dragged, [&](DragListener& l) { l.OnDrag(e); });
}

void EventSystem::PointerPressed(Pointer& p, Vec2 position) {
  p.down = true;  // so that a touch gets its enter here
  p.position = position;
  p.hit = Raycast(position);
  UpdateHover(p, p.hit.get());
  p.pressPosition = position;
  p.dragging = false;
  SceneObject* hit = p.hit.get();

  // A press on a control selects it; anywhere else it clears the selection.
  SceneObject* control = FindListenerObject<Selectable>(hit);
  const Selectable* selectable = control ? control->GetComponent<Selectable>() : nullptr;
  // A control that cannot interact clears the selection, just like a press on empty space.
  SetSelected(selectable && selectable->CanInteract() ? control : nullptr);

  SceneObject* target = FindListenerObject<PointerDownListener>(hit);
  // Down, click and drag each find their own listener from the same hit. With a button inside a
  // scrolling panel, the button can take the down and click while the panel takes the drag. These
  // are set before OnPointerDown, so the event already carries the pressed object.
  p.pressed = target;
  p.clicked = FindListenerObject<PointerClickListener>(hit);
  p.dragged = FindListenerObject<DragListener>(hit);
  const PointerEvent e = MakeEvent(p, Vec2(0.0f));
  SendTo<PointerDownListener>(target, [&](PointerDownListener& l) { l.OnPointerDown(e); });
}

void EventSystem::PointerReleased(Pointer& p, Vec2 position, bool cancelled) {
  // A release without a press, such as one whose press came before this pointer was tracked, does
  // nothing.
  if (!p.down) return;
  if (position != p.position) PointerMoved(p, position);
  // Made once while dragging still has its value, so the up, click and end-drag handlers can tell
  // that a drag took place.
  const PointerEvent e = MakeEvent(p, Vec2(0.0f));
  SendTo<PointerUpListener>(p.pressed.get(), [&](PointerUpListener& l) { l.OnPointerUp(e); });
  SceneObject* clicked = p.clicked.get();
  // A click needs the release to resolve to the same listener as the press. Having dragged does
  // not prevent it. A cancelled release skips just the click: the up and end-drag still go out, so
  // handlers can undo their pressed state.
  if (!cancelled && clicked && FindListenerObject<PointerClickListener>(p.hit.get()) == clicked) {
    SendTo<PointerClickListener>(clicked, [&](PointerClickListener& l) { l.OnPointerClick(e); });
  }
  if (p.dragging) {
    SendTo<DragListener>(p.dragged.get(), [&](DragListener& l) { l.OnEndDrag(e); });
  }
  p.down = false;
  p.dragging = false;
  p.pressed = nullptr;
  p.clicked = nullptr;
  p.dragged = nullptr;
  if (p.id != kMousePointerId) UpdateHover(p, nullptr);
}

void EventSystem::ProcessMouse() {
  const Input& in = *services().input;
  Pointer& m = mouse_;
  m.id = kMousePointerId;
  bool released = false;
  // Events are replayed in order, so a press and release within one frame still make a click.
  for (const GuiEvent& e : in.guiEvents()) {
    switch (e.type) {
      case GuiEvent::Type::PointerMove:
        PointerMoved(m, e.position);
        break;
      case GuiEvent::Type::PointerDown:
        if (e.keyCode != Key::Mouse0) break;
        if (e.position != m.position) PointerMoved(m, e.position);
        // A second press without a release in between ends the old one as cancelled, so its
        // listener gets an up before the new down.
        if (m.down) PointerReleased(m, e.position, true);
        PointerPressed(m, e.position);
        break;
      case GuiEvent::Type::PointerUp:
        if (e.keyCode != Key::Mouse0) break;
        PointerReleased(m, e.position, false);
        released = true;
        break;
      default:
        break;
    }
  }
  // The button went up without an event of its own (focus lost): nothing may stay pressed.
  if (m.down && !released && !in.GetKey(Key::Mouse0)) PointerReleased(m, m.position, true);
  // Controls can move under a resting pointer (a sliding panel): hover follows them.
  if (in.mousePresent()) {
    // Sets the position directly instead of calling PointerMoved, so this refresh sends no drag
    // events.
    m.position = in.mousePosition();
    m.hit = Raycast(m.position);
    UpdateHover(m, m.hit.get());
  }
}

void EventSystem::ProcessTouches() {
  const Input& in = *services().input;
  std::set<int> seen;
  for (const Touch& t : in.touches()) {
    seen.insert(t.fingerId);
    auto it = touches_.find(t.fingerId);
    // Must be read before the lookup below, which creates an entry for a new finger.
    const bool known = it != touches_.end() && it->second.down;
    Pointer& p = touches_[t.fingerId];
    p.id = t.fingerId;
    switch (t.phase) {
      case TouchPhase::Began:
        // The finger id is being used again without an end having been seen, so the old press is
        // cancelled first.
        if (known) PointerReleased(p, p.position, true);
        PointerPressed(p, t.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (!known) {
          // A finger first seen mid-touch, for example after OnDisable cleared the map, is treated
          // as pressed here.
          PointerPressed(p, t.position);
        } else if (t.position != p.position) {
          PointerMoved(p, t.position);
        }
        break;
      case TouchPhase::Ended:
        // Down and up within one frame is a tap.
        if (!known) PointerPressed(p, t.position);
        PointerReleased(p, t.position, false);
        // The erase destroys the entry that p refers to, so p must not be used after it.
        touches_.erase(t.fingerId);
        break;
      case TouchPhase::Cancelled:
        PointerReleased(p, t.position, true);
        touches_.erase(t.fingerId);
        break;
    }
  }
  for (auto it = touches_.begin(); it != touches_.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    // A finger that is no longer reported gets a cancelled release: its listeners see the up and
    // the exit, but no click.
    PointerReleased(it->second, it->second.position, true);
    it = touches_.erase(it);
  }
}

void EventSystem::ProcessScroll() {
  const Input& in = *services().input;
  const Vec2 scroll = in.scrollDelta();
  if (scroll == Vec2(0.0f) || !in.mousePresent()) return;
  // Scroll goes to whatever is under the mouse, not to the selected object.
  SceneObject* target = FindListenerObject<ScrollListener>(mouse_.hit.get());
  const PointerEvent e = MakeEvent(mouse_, Vec2(0.0f));
  SendTo<ScrollListener>(target, [&](ScrollListener& l) { l.OnScroll(e, scroll); });
}

}  // namespace engine
