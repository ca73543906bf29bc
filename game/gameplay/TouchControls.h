#pragma once
// When the on-screen flight controls are shown: the object `controls` (in the HUD: the two
// joysticks and the hover and camera buttons) is active only while they are wanted. The
// player's choice is stored under "TouchControls": automatic (0; also anything unknown) hides
// them on a desktop until the screen is touched and again after a key or gamepad input, and
// shows them from the start on a touch-first device; always (1); never (2). Hidden controls are
// inactive, so their joysticks let go and their buttons cannot be selected.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

enum class TouchControlsMode : std::int32_t { AUTOMATIC = 0, ALWAYS = 1, NEVER = 2 };

// A stored value as a mode: unknown values are automatic.
TouchControlsMode TouchControlsFromStored(std::int32_t stored);
// The next choice of the options button: automatic, always, never, automatic...
TouchControlsMode NextTouchControls(TouchControlsMode mode);
// The options button's caption: "TOUCH: AUTO", "TOUCH: ALWAYS", "TOUCH: NEVER".
std::string TouchControlsCaption(TouchControlsMode mode);
// Phones and tablets: the game is played by touch first.
class TouchControls : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> controls;
  // Automatic shows the controls from the start here, as it does on a device the platform
  // calls touch-first (a phone, a tablet, a browser on a touch screen).
  bool touchFirst = false;
  // Whether the controls are shown now.
  bool shown = false;

  void OnStart() override;
  void OnFrame() override;

 private:
  bool TouchedThisFrame() const;
  bool KeyOrPadThisFrame();
  void Show(bool on);

  std::vector<std::string> axes_;
  std::vector<float> lastAxis_;
};

}  // namespace game
