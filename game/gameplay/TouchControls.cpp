#include "game/gameplay/TouchControls.h"

#include <cmath>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/OnScreenJoystick.h"
#include "game/core/SaveKeys.h"


namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(TouchControls)
    .Setting("controls", &TouchControls::controls)
    .Setting("touchFirst", &TouchControls::touchFirst)
    .Field("shown", &TouchControls::shown);

namespace {
// A stick pushed past this counts as gamepad input (rest drift does not).
constexpr float kStickPush = 0.5f;

// Every joystick at or below an object, inactive ones included.
void CollectSticks(const SceneObject& object, std::vector<OnScreenJoystick*>& out) {
  for (OnScreenJoystick* stick : object.GetComponents<OnScreenJoystick>()) out.push_back(stick);
  for (const SceneObject* child : object.children()) CollectSticks(*child, out);
}

std::vector<OnScreenJoystick*> SticksOf(const SceneObject& object) {
  std::vector<OnScreenJoystick*> out;
  CollectSticks(object, out);
  return out;
}
}  // namespace

TouchControlsMode TouchControlsFromStored(std::int32_t stored) {
  if (stored == static_cast<std::int32_t>(TouchControlsMode::ALWAYS)) return TouchControlsMode::ALWAYS;
  if (stored == static_cast<std::int32_t>(TouchControlsMode::NEVER)) return TouchControlsMode::NEVER;
  return TouchControlsMode::AUTOMATIC;
}

TouchControlsMode NextTouchControls(TouchControlsMode mode) {
  switch (mode) {
    case TouchControlsMode::AUTOMATIC: return TouchControlsMode::ALWAYS;
    case TouchControlsMode::ALWAYS: return TouchControlsMode::NEVER;
    case TouchControlsMode::NEVER: break;
  }
  return TouchControlsMode::AUTOMATIC;
}

std::string TouchControlsCaption(TouchControlsMode mode) {
  switch (mode) {
    case TouchControlsMode::ALWAYS: return "TOUCH: ALWAYS";
    case TouchControlsMode::NEVER: return "TOUCH: NEVER";
    case TouchControlsMode::AUTOMATIC: break;
  }
  return "TOUCH: AUTO";
}

void TouchControls::OnStart() {
  axes_ = input().axes().Names();
  lastAxis_.assign(axes_.size(), 0.0f);
  shown = touchFirst || application().touchFirst();
  // The controls stay as the scene made them until the first frame, so that the drone finds
  // its joysticks and hides the hover button of a drone that cannot hover.
}

bool TouchControls::TouchedThisFrame() const {
  for (const Touch& t : input().touches()) {
    if (t.phase != TouchPhase::Stationary) return true;
  }
  // A scripted run holds a joystick by setting its value: that is a thumb on it.
  if (const SceneObject* group = controls.get(); group && !group->activeInHierarchy()) {
    for (const OnScreenJoystick* stick : SticksOf(*group)) {
      if (stick->value() != Vec2(0.0f)) return true;
    }
  }
  return false;
}

bool TouchControls::KeyOrPadThisFrame() {
  bool pressed = false;
  for (const GuiEvent& e : input().guiEvents()) {
    if (e.type == GuiEvent::Type::KeyDown && !e.repeat) pressed = true;
  }
  // A stick pushed out this frame (held sticks do not hide the controls again and again).
  for (std::size_t i = 0; i < axes_.size(); ++i) {
    const float v = std::abs(input().GetAxisRaw(axes_[i]));
    if (v > kStickPush && lastAxis_[i] <= kStickPush) pressed = true;
    lastAxis_[i] = v;
  }
  return pressed;
}

void TouchControls::OnFrame() {
  const bool touched = TouchedThisFrame();
  const bool pressed = KeyOrPadThisFrame();
  switch (TouchControlsFromStored(prefs().GetInt(keys::TouchControls))) {
    case TouchControlsMode::ALWAYS:
      shown = true;
      break;
    case TouchControlsMode::NEVER:
      shown = false;
      break;
    case TouchControlsMode::AUTOMATIC:
      if (touched) {
        shown = true;
      } else if (pressed) {
        shown = false;
      }
      break;
  }
  Show(shown);
}

void TouchControls::Show(bool on) {
  SceneObject* group = controls.get();
  if (!group) return;
  if (group->activeSelf() != on) group->SetActive(on);
  // A value a script left on a hidden joystick is not a thumb on it.
  if (!on) {
    for (OnScreenJoystick* stick : SticksOf(*group)) stick->Release();
  }
}

}  // namespace game
