/*
 * Turns SDL gamepad readings into engine input. SetAxis and Remove maintain the latest scaled
 * readings per pad, Compute works the named axes out of them afresh, and Publish queues just those
 * that differ from what it last sent. Dead zones are applied in Compute, so the stored readings
 * stay unfiltered.
 */
#include "engine/app/GamepadInput.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace engine {

// SDL's order differs from the engine's, so a plain cast would mix buttons up: SDL button 9 is the
// left shoulder and becomes JoystickButton(4).
KeyCodeValue KeyForPadButton(int sdlButton) {
  switch (static_cast<PadButton>(sdlButton)) {
    case PadButton::A: return Key::JoystickButton(0);
    case PadButton::B: return Key::JoystickButton(1);
    case PadButton::X: return Key::JoystickButton(2);
    case PadButton::Y: return Key::JoystickButton(3);
    case PadButton::LeftShoulder: return Key::JoystickButton(4);
    case PadButton::RightShoulder: return Key::JoystickButton(5);
    case PadButton::Back: return Key::JoystickButton(6);
    case PadButton::Start: return Key::JoystickButton(7);
    case PadButton::LeftStick: return Key::JoystickButton(8);
    case PadButton::RightStick: return Key::JoystickButton(9);
    case PadButton::Guide: return Key::JoystickButton(10);
    case PadButton::DpadUp: return Key::JoystickButton(11);
    case PadButton::DpadDown: return Key::JoystickButton(12);
    case PadButton::DpadLeft: return Key::JoystickButton(13);
    case PadButton::DpadRight: return Key::JoystickButton(14);
    default: return Key::None;
  }
}

// With a dead zone of 0.2, (0.6, 0) has length 0.6 and reads (0.6 - 0.2) / 0.8 = 0.5. A corner
// such as (1, 1) is cut to length 1.
Vec2 RadialDeadZone(Vec2 stick, float deadZone) {
  const float length = glm::length(stick);
  if (!(length > deadZone) || deadZone >= 1.0f) return Vec2(0.0f);
  const float stretched = std::min((length - deadZone) / (1.0f - deadZone), 1.0f);
  return stick / length * stretched;
}

namespace {
// -32768 / 32767 falls just below -1, hence the clamp.
float Normalise(std::int16_t raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); }
}  // namespace

void GamepadAxes::SetAxis(std::int32_t pad, int sdlAxis, std::int16_t raw) {
  if (sdlAxis < 0 || sdlAxis >= static_cast<int>(PadAxis::Count)) return;
  pads_[pad].raw[static_cast<std::size_t>(sdlAxis)] = Normalise(raw);
}

// The next Publish queues 0, or another pad's value, for an axis this pad was holding.
void GamepadAxes::Remove(std::int32_t pad) { pads_.erase(pad); }

std::map<std::string, float> GamepadAxes::Compute() const {
  // Starting from 0 for each name lets an axis return to rest once no pad is left.
  std::map<std::string, float> values = {{"Horizontal", 0.0f},      {"Vertical", 0.0f},
                                         {"RightHorizontal", 0.0f}, {"RightVertical", 0.0f},
                                         {"Right Trigger", 0.0f},   {"Left Trigger", 0.0f}};
  auto keepLarger = [&values](const char* name, float v) {
    // Compares sizes but keeps the sign: -0.8 beats 0.5. On a tie the pad with the lower id wins.
    if (std::abs(v) > std::abs(values[name])) values[name] = v;
  };
  for (const auto& entry : pads_) {
    const Pad& pad = entry.second;
    auto at = [&pad](PadAxis a) { return pad.raw[static_cast<std::size_t>(a)]; };
    // SDL's y axes point down; the engine's up is +1.
    const Vec2 left = RadialDeadZone({at(PadAxis::LeftX), -at(PadAxis::LeftY)}, stickDeadZone_);
    const Vec2 right = RadialDeadZone({at(PadAxis::RightX), -at(PadAxis::RightY)}, stickDeadZone_);
    keepLarger("Horizontal", left.x);
    keepLarger("Vertical", left.y);
    keepLarger("RightHorizontal", right.x);
    keepLarger("RightVertical", right.y);
    auto trigger = [this](float v) {
      // At a dead zone of 0.05, 0.525 gives 0.475 / 0.95 = 0.5, so the value climbs from 0 without
      // a jump.
      return v > triggerDeadZone_ ? (v - triggerDeadZone_) / (1.0f - triggerDeadZone_) : 0.0f;
    };
    keepLarger("Right Trigger", trigger(at(PadAxis::TriggerRight)));
    keepLarger("Left Trigger", trigger(at(PadAxis::TriggerLeft)));
  }
  return values;
}

void GamepadAxes::Publish(Input& input) {
  for (const auto& [name, value] : Compute()) {
    auto it = published_.find(name);
    if (it != published_.end() && it->second == value) continue;
    published_[name] = value;
    input.Queue(InputEvent::Analog(name, value));
  }
}

float GamepadAxes::Value(const std::string& axis) const {
  const auto values = Compute();
  auto it = values.find(axis);
  return it == values.end() ? 0.0f : it->second;
}

}  // namespace engine
