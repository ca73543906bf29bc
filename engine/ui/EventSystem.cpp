/*
 * Keeps one selected object and drives it from keys, gamepad buttons and stick axes. OnFrame lets
 * a single active event system per world do the work, refreshes the canvas layouts, then runs
 * pointers, scroll, navigation and submit in that order. Pointer presses change the selection too,
 * so a press in the same frame as a submit key is applied before the submit. Selection changes go
 * through SetSelected, which uses selecting_ to refuse nested changes. heldDirection_ and
 * repeatTimer_ carry a held direction from one frame to the next.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiDispatch.h"

namespace engine {

REGISTER_COMPONENT(EventSystem)
    .Setting("firstSelected", &EventSystem::firstSelected)
    .Setting("repeatDelay", &EventSystem::repeatDelay)
    .Setting("repeatRate", &EventSystem::repeatRate)
    .Setting("stickThreshold", &EventSystem::stickThreshold)
    .Setting("horizontalAxis", &EventSystem::horizontalAxis)
    .Setting("verticalAxis", &EventSystem::verticalAxis)
    .Operation("Submit", &EventSystem::Submit);

namespace {

constexpr KeyCodeValue kKeypadEnter = 271;  // KeypadEnter in the key table
constexpr KeyCodeValue kPadUp = Key::JoystickButton(11);
constexpr KeyCodeValue kPadDown = Key::JoystickButton(12);
constexpr KeyCodeValue kPadLeft = Key::JoystickButton(13);
constexpr KeyCodeValue kPadRight = Key::JoystickButton(14);
constexpr KeyCodeValue kPadSubmit = Key::JoystickButton(0);

}  // namespace

EventSystem* EventSystem::Find(World& world) {
  for (SceneObject* object : world.objects()) {
    EventSystem* es = object->GetComponent<EventSystem>();
    if (es && es->isActiveAndEnabled()) return es;
  }
  return nullptr;
}

// --- Selection -------------------------------------------------------------------------------------

void EventSystem::SetSelected(SceneObject* object) {
  if (selecting_) {
    log().Warning(fmt::format("event system: selecting '{}' while the selection is changing is "
                              "ignored", object ? object->name() : std::string("nothing")));
    return;
  }
  // Selecting the current object again sends no events.
  if (object == selected_.get()) return;
  selecting_ = true;
  UiEvent event{this};
  SceneObject* old = selected_.get();
  // Stored before either event goes out, so a handler that asks for selected() already gets the
  // new object.
  selected_ = object;
  SendTo<DeselectListener>(old, [&](DeselectListener& l) { l.OnDeselect(event); });
  SendTo<SelectListener>(object, [&](SelectListener& l) { l.OnSelect(event); });
  selecting_ = false;
}

void EventSystem::OnStart() {
  // A selection made before start wins over firstSelected.
  if (!selected() && firstSelected) SetSelected(firstSelected.get());
}

// The selection is kept, but a press in progress is dropped without an up or a click. Because
// heldDirection_ is cleared, a direction still held on return counts as new and steps at once.
void EventSystem::OnDisable() {
  // Pointers start afresh when it comes back; hover highlights must not stay behind.
  UpdateHover(mouse_, nullptr);
  mouse_ = Pointer{};
  for (auto& [id, p] : touches_) UpdateHover(p, nullptr);
  touches_.clear();
  heldDirection_ = NavDirection::None;
}

// --- The frame -------------------------------------------------------------------------------------

void EventSystem::OnFrame() {
  // Asked every frame, so an idle event system takes over once the first one is disabled.
  if (Find(world()) != this) {
    if (!warnedSecond_) {
      log().Warning(fmt::format("event system on '{}' is idle: the scene already has one",
                                object().name()));
      warnedSecond_ = true;
    }
    return;
  }
  // Hit tests need this frame's layout (the window may have changed size).
  for (Canvas* canvas : Canvas::AllIn(world())) canvas->Refresh();
  if (!services().input) return;
  // The mouse goes before the scroll because ProcessScroll reads the hit that ProcessMouse leaves
  // in mouse_.
  ProcessMouse();
  ProcessTouches();
  ProcessScroll();
  ProcessNavigation();
  ProcessSubmit();
}

// --- Navigation and submit -----------------------------------------------------------------------

NavDirection EventSystem::HeldDirection() const {
  const Input& in = *services().input;
  float h = in.GetAxisRaw(horizontalAxis);
  float v = in.GetAxisRaw(verticalAxis);
  // Keys and d-pad replace the axis value with full deflection. Later lines win: Left beats Right,
  // and Down beats Up.
  if (in.GetKey(Key::Right) || in.GetKey(kPadRight)) h = 1.0f;
  if (in.GetKey(Key::Left) || in.GetKey(kPadLeft)) h = -1.0f;
  if (in.GetKey(Key::Up) || in.GetKey(kPadUp)) v = 1.0f;
  if (in.GetKey(Key::Down) || in.GetKey(kPadDown)) v = -1.0f;
  if (std::max(std::abs(h), std::abs(v)) < stickThreshold) return NavDirection::None;
  // The larger axis decides and a tie goes to the vertical one: h = 0.7 with v = -0.7 gives Down.
  if (std::abs(h) > std::abs(v)) return h > 0.0f ? NavDirection::Right : NavDirection::Left;
  return v > 0.0f ? NavDirection::Up : NavDirection::Down;
}

void EventSystem::ProcessNavigation() {
  const Input& in = *services().input;
  if (in.GetKeyDown(Key::Tab)) {
    const bool back = in.GetKey(Key::LeftShift) || in.GetKey(Key::RightShift);
    // A selected object without a Selectable counts as no current control.
    const Selectable* current = selected() ? selected()->GetComponent<Selectable>() : nullptr;
    if (Selectable* next = NextInReadingOrder(current, back, world())) SetSelected(&next->object());
  }

  // A key that went down steps at once, even if it was let go within the same frame.
  NavDirection pressed = NavDirection::None;
  if (in.GetKeyDown(Key::Up) || in.GetKeyDown(kPadUp)) pressed = NavDirection::Up;
  if (in.GetKeyDown(Key::Down) || in.GetKeyDown(kPadDown)) pressed = NavDirection::Down;
  if (in.GetKeyDown(Key::Left) || in.GetKeyDown(kPadLeft)) pressed = NavDirection::Left;
  if (in.GetKeyDown(Key::Right) || in.GetKeyDown(kPadRight)) pressed = NavDirection::Right;
  const NavDirection held = HeldDirection();
  // The floor keeps a zero or negative rate from breaking the division; the slowest repeat is one
  // step per 100 seconds. A rate of 8 gives 0.125 s.
  const float interval = 1.0f / std::max(repeatRate, 0.01f);

  if (pressed != NavDirection::None) {
    Step(pressed);
    // Remembering the direction keeps the held branch below from stepping a second time for the
    // same press on the next frame.
    heldDirection_ = pressed;
    repeatTimer_ = repeatDelay;
  } else if (held == NavDirection::None) {
    heldDirection_ = NavDirection::None;
  } else if (held != heldDirection_) {
    Step(held);
    heldDirection_ = held;
    repeatTimer_ = repeatDelay;
  } else {
    // Unscaled time: menus navigate while the game is paused.
    repeatTimer_ -= time().unscaledDeltaTime();
    if (repeatTimer_ <= 0.0f) {
      Step(held);
      // Adding the interval keeps the overshoot, so the average rate holds: at 0.125 s, a timer at
      // -0.02 restarts at 0.105. After a long frame, -0.4 is clamped to 0, so a frame makes one
      // repeat step at most and no large backlog builds up.
      repeatTimer_ = std::max(repeatTimer_ + interval, 0.0f);
    }
  }
}

void EventSystem::Navigate(NavDirection direction) { Step(direction); }

void EventSystem::Step(NavDirection direction) {
  SceneObject* current = selected();
  // An inactive object stays selected but takes no steps.
  if (!current || !current->activeInHierarchy() || direction == NavDirection::None) return;
  NavigateEvent event;
  event.eventSystem = this;
  event.direction = direction;
  SendTo<NavigateListener>(current, [&](NavigateListener& l) { l.OnNavigate(event); });
  // The listeners write to the event by reference; one that sets used keeps the step for itself
  // and the selection stays put.
  if (event.used) return;
  Selectable* own = current->GetComponent<Selectable>();
  if (!own) return;
  if (Selectable* next = own->FindNeighbour(direction)) SetSelected(&next->object());
}

void EventSystem::ProcessSubmit() {
  const Input& in = *services().input;
  if (in.GetKeyDown(Key::Return) || in.GetKeyDown(kKeypadEnter) || in.GetKeyDown(Key::Space) ||
      in.GetKeyDown(kPadSubmit)) {
    Submit();
  }
}

void EventSystem::Submit() {
  SceneObject* current = selected();
  if (!current || !current->activeInHierarchy()) return;
  UiEvent event{this};
  SendTo<SubmitListener>(current, [&](SubmitListener& l) { l.OnSubmit(event); });
}

}  // namespace engine
