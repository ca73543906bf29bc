/*
 * Turns queued device events into the state that the query methods read during a frame. The
 * InputEvent factories set the fields their type needs and leave the rest at their defaults. Queue
 * stores events without touching key, touch or axis state. BeginFrame clears the previous frame's
 * results, passes the queue through Apply in order and then updates the axes. Held keys, touches,
 * pads and the pointer carry over between frames, and state and Restore copy them out and back.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <iterator>

#include "engine/input/InputJournal.h"

namespace engine {

namespace {
// Covers the seven codes 323 to 329. Code 330 is already JoystickButton0, so a wider range would
// send gamepad presses to the GUI as pointer events.
bool IsMouseButton(KeyCodeValue key) { return key >= Key::Mouse0 && key <= Key::Mouse0 + 6; }
}  // namespace

InputEvent InputEvent::KeyDown(KeyCodeValue key, bool repeat) {
  InputEvent e;
  e.type = Type::KeyDown;
  e.key = key;
  e.repeat = repeat;
  return e;
}

InputEvent InputEvent::KeyUp(KeyCodeValue key) {
  InputEvent e;
  e.type = Type::KeyUp;
  e.key = key;
  return e;
}

InputEvent InputEvent::Analog(std::string axis, float value) {
  InputEvent e;
  e.type = Type::AxisAnalog;
  e.axis = std::move(axis);
  e.value = value;
  return e;
}

InputEvent InputEvent::Hold(std::string axis, float value) {
  InputEvent e;
  e.type = Type::AxisHold;
  e.axis = std::move(axis);
  e.value = value;
  return e;
}

InputEvent InputEvent::Release(std::string axis) {
  InputEvent e;
  e.type = Type::AxisRelease;
  e.axis = std::move(axis);
  return e;
}

namespace {
InputEvent TouchEvent(InputEvent::Type type, int fingerId, Vec2 position) {
  InputEvent e;
  e.type = type;
  e.fingerId = fingerId;
  e.position = position;
  return e;
}
}  // namespace

InputEvent InputEvent::TouchDown(int fingerId, Vec2 position) {
  return TouchEvent(Type::TouchDown, fingerId, position);
}
InputEvent InputEvent::TouchMove(int fingerId, Vec2 position) {
  return TouchEvent(Type::TouchMove, fingerId, position);
}
InputEvent InputEvent::TouchUp(int fingerId, Vec2 position) {
  return TouchEvent(Type::TouchUp, fingerId, position);
}

InputEvent InputEvent::FocusChange(bool focused) {
  InputEvent e;
  e.type = Type::Focus;
  e.focused = focused;
  return e;
}

InputEvent InputEvent::MouseMove(Vec2 position) {
  InputEvent e;
  e.type = Type::MouseMove;
  e.position = position;
  return e;
}

InputEvent InputEvent::Scroll(Vec2 delta) {
  InputEvent e;
  e.type = Type::Scroll;
  // The delta travels in the position field, which Apply reads as an amount to add, not a place.
  e.position = delta;
  return e;
}

InputEvent InputEvent::PadConnection(int pad, bool connected) {
  InputEvent e;
  e.type = connected ? Type::PadConnected : Type::PadDisconnected;
  e.pad = pad;
  return e;
}

InputEvent InputEvent::Resize(Vec2 size) {
  InputEvent e;
  e.type = Type::Resize;
  e.position = size;
  return e;
}

Input::Input() = default;

void Input::Queue(InputEvent event) {
  // Recorded before the move below empties the event. Recording happens on queueing, not on
  // applying, so a press that BeginFrame holds back is still written once, under the frame it was
  // queued for.
  if (journal_) journal_->Record(event);
  queue_.push_back(std::move(event));
}

void Input::BeginFrame(float unscaledDt) {
  wentDown_.clear();
  wentUp_.clear();
  guiEvents_.clear();
  focusChanges_.clear();
  padChanges_.clear();
  resizes_.clear();
  scrollDelta_ = Vec2(0.0f);

  // Touches that ended last frame are gone; the rest stand still until moved.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) {
                                  return t.phase == TouchPhase::Ended ||
                                         t.phase == TouchPhase::Cancelled;
                                }),
                 touches_.end());
  // Must run before the events are applied, because Apply adds each movement to deltaPosition.
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.0f);
  }

  // A second press of a key that already went down this frame would fold into the first, and
  // a burst of fast taps would count once: such a press and everything after it wait for the
  // next frame, so that every press is seen as its own went-down, in order.
  std::vector<InputEvent> events;
  // Leaves queue_ empty, so the events held back below become its new front.
  events.swap(queue_);
  std::size_t applied = 0;
  for (; applied < events.size(); ++applied) {
    const InputEvent& e = events[applied];
    // With Space down, Space up, Space down, E down queued, the first two are applied and the loop
    // stops at the third: this frame reads Space as went-down and went-up but not held, and the
    // next frame gets the last two. A second down without an up between them does not stop the
    // loop, since the key is still held.
    if (e.type == InputEvent::Type::KeyDown && !e.repeat && wentDown_.count(e.key) != 0 &&
        !GetKey(e.key)) {
      break;
    }
    Apply(e);
  }
  // Goes straight into queue_ rather than through Queue, which would journal these events twice.
  // The next frame starts with wentDown_ empty, so its first event is sure to be applied and a
  // long burst keeps draining.
  queue_.insert(queue_.begin(), std::make_move_iterator(events.begin() + applied),
                std::make_move_iterator(events.end()));

  // Runs after the events so the axes see this frame's keys. A key pressed and released within the
  // frame reads as not held here.
  axes_.Update(unscaledDt, [this](KeyCodeValue key) { return GetKey(key); });
}

void Input::Apply(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::KeyDown: {
      GuiEvent gui;
      // Mouse buttons reach the GUI as pointer events, not as keys (a click never rebinds a key).
      gui.type = IsMouseButton(e.key) ? GuiEvent::Type::PointerDown : GuiEvent::Type::KeyDown;
      gui.keyCode = e.key;
      gui.position = mousePosition_;
      // A down for a key that is already held counts as a repeat even when the event is not
      // flagged as one.
      gui.repeat = e.repeat || GetKey(e.key);
      guiEvents_.push_back(gui);
      if (!GetKey(e.key)) {
        held_.insert(e.key);
        wentDown_.insert(e.key);
      }
      break;
    }
    case InputEvent::Type::KeyUp: {
      GuiEvent gui;
      gui.type = IsMouseButton(e.key) ? GuiEvent::Type::PointerUp : GuiEvent::Type::KeyUp;
      gui.keyCode = e.key;
      gui.position = mousePosition_;
      guiEvents_.push_back(gui);
      // An up for a key that is not held, such as one ReleaseAll already let go, still reaches the
      // GUI but gives no went-up.
      if (held_.erase(e.key)) wentUp_.insert(e.key);
      break;
    }
    case InputEvent::Type::AxisAnalog:
      axes_.SetAnalog(e.axis, e.value);
      break;
    case InputEvent::Type::AxisHold:
      axes_.Hold(e.axis, e.value);
      break;
    case InputEvent::Type::AxisRelease:
      axes_.Release(e.axis);
      break;
    case InputEvent::Type::TouchDown: {
      Touch t;
      t.fingerId = e.fingerId;
      t.position = e.position;
      t.phase = TouchPhase::Began;
      // A finger id reused before its old touch was seen ending replaces it.
      touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                    [&](const Touch& o) { return o.fingerId == e.fingerId; }),
                     touches_.end());
      touches_.push_back(t);
      break;
    }
    case InputEvent::Type::TouchMove:
    case InputEvent::Type::TouchUp: {
      for (Touch& t : touches_) {
        if (t.fingerId != e.fingerId) continue;
        // Several moves in one frame add up: from x 10 to 14 and then to 20 gives 4 + 6 = 10.
        t.deltaPosition += e.position - t.position;
        t.position = e.position;
        if (e.type == InputEvent::Type::TouchUp) {
          // Overrides Began too, so a tap that starts and ends within one frame is seen only as
          // Ended.
          t.phase = TouchPhase::Ended;
        } else if (t.phase != TouchPhase::Began) {
          // Skipped for a touch that began this frame, so its start is not hidden by an early
          // move.
          t.phase = TouchPhase::Moved;
        }
      }
      break;
    }
    case InputEvent::Type::MouseMove: {
      mousePresent_ = true;
      mousePosition_ = e.position;
      GuiEvent gui;
      gui.type = GuiEvent::Type::PointerMove;
      gui.position = e.position;
      guiEvents_.push_back(gui);
      break;
    }
    case InputEvent::Type::Scroll:
      scrollDelta_ += e.position;
      break;
    case InputEvent::Type::Focus:
      focusChanges_.push_back(e.focused);
      // BeginFrame has already cleared wentUp_ by now, so the went-ups added here last for this
      // frame. Events later in the queue act on the released state.
      if (!e.focused) ReleaseAll();
      break;
    case InputEvent::Type::PadConnected:
      // The same pad announced twice is one connection.
      if (pads_.insert(e.pad).second) padChanges_.push_back({e.pad, true});
      break;
    case InputEvent::Type::PadDisconnected:
      if (pads_.erase(e.pad) != 0) padChanges_.push_back({e.pad, false});
      break;
    case InputEvent::Type::Resize:
      resizes_.push_back(e.position);
      break;
  }
}

Input::State Input::state() const {
  State s;
  s.held.assign(held_.begin(), held_.end());
  // A hash set has no fixed order; sorting makes equal sets of keys give equal snapshots.
  std::sort(s.held.begin(), s.held.end());
  s.axes = axes_.States();
  s.touches = touches_;
  s.mousePosition = mousePosition_;
  s.mousePresent = mousePresent_;
  s.pads.assign(pads_.begin(), pads_.end());
  std::sort(s.pads.begin(), s.pads.end());
  s.pending = queue_;
  return s;
}

void Input::Restore(const State& s) {
  held_ = std::unordered_set<KeyCodeValue>(s.held.begin(), s.held.end());
  wentDown_.clear();
  wentUp_.clear();
  axes_.Restore(s.axes);
  touches_ = s.touches;
  mousePosition_ = s.mousePosition;
  mousePresent_ = s.mousePresent;
  pads_ = std::unordered_set<int>(s.pads.begin(), s.pads.end());
  // Assigned directly, so a journal that is set does not record these events again.
  queue_ = s.pending;
}

void Input::ReleaseAll() {
  for (KeyCodeValue key : held_) wentUp_.insert(key);
  held_.clear();
  axes_.ResetAll();
  // Cancelled touches stay in the list until the next BeginFrame removes them.
  for (Touch& t : touches_) t.phase = TouchPhase::Cancelled;
}

// Each call looks the name up through KeyFromName, so aliases work: "esc" and "Escape" read the
// same key.
bool Input::GetKey(std::string_view name) const {
  auto key = KeyFromName(name);
  return key && GetKey(*key);
}

bool Input::GetKeyDown(std::string_view name) const {
  auto key = KeyFromName(name);
  return key && GetKeyDown(*key);
}

bool Input::GetKeyUp(std::string_view name) const {
  auto key = KeyFromName(name);
  return key && GetKeyUp(*key);
}

}  // namespace engine
