#pragma once
// Gamepads as the engine sees them: buttons become the keys JoystickButton0.., sticks and
// triggers become named axes. The layout follows the common "A B X Y" pad:
//
//   0 A (submit)   1 B (back)    2 X    3 Y    4 left shoulder   5 right shoulder
//   6 back/select  7 start       8 left stick press    9 right stick press   10 guide
//   11 d-pad up    12 d-pad down 13 d-pad left         14 d-pad right
//
// Left stick -> "Horizontal" / "Vertical" (up is +1), right stick -> "RightHorizontal" /
// "RightVertical", triggers -> "Right Trigger" / "Left Trigger" (0 to 1). Sticks get a radial
// dead zone. With several pads, each axis follows the pad pushing it furthest.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/input/KeyCodes.h"

namespace engine {

class Input;

// SDL's game-controller button numbering (SDL_GameControllerButton), kept here so that the
// mapping can be tested without devices.
enum class PadButton {
  A = 0, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
// SDL_GameControllerAxis numbering.
enum class PadAxis { LeftX = 0, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

// The engine key of a pad button, or 0 for buttons without one.
KeyCodeValue KeyForPadButton(int sdlButton);
// A stick position with the radial dead zone applied: inside it reads 0; outside, the distance
// beyond it is stretched back to [0, 1] in the same direction.
Vec2 RadialDeadZone(Vec2 stick, float deadZone);

class GamepadAxes {
 public:
  explicit GamepadAxes(float stickDeadZone = 0.2f, float triggerDeadZone = 0.05f)
      : stickDeadZone_(stickDeadZone), triggerDeadZone_(triggerDeadZone) {}

  // A raw axis reading from SDL (-32768..32767; y pointing down as SDL reports it).
  void SetAxis(std::int32_t pad, int sdlAxis, std::int16_t raw);
  void Remove(std::int32_t pad);
  // Queues the named axes whose value changed since the last call.
  void Publish(Input& input);

  // The current value of a named axis (for tests).
  float Value(const std::string& axis) const;

 private:
  struct Pad {
    std::array<float, static_cast<std::size_t>(PadAxis::Count)> raw{};
  };
  std::map<std::string, float> Compute() const;

  float stickDeadZone_;
  float triggerDeadZone_;
  std::map<std::int32_t, Pad> pads_;
  std::map<std::string, float> published_;
};

}  // namespace engine
