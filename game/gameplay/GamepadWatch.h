#pragma once
// Gamepads coming and going during a flight. A pad unplugged while the drone flies pauses the
// game (the drone would fly on with no one at the sticks) and says so on the pause panel;
// plugging one in again lifts that pause and hands control back. A pause the player chose
// stays for the player to lift. After the game is over nothing happens.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

class UIManager;

class GamepadWatch : public engine::Behaviour {
 public:
  engine::Ref<UIManager> uiManager;
  engine::Ref<engine::Text> notice;  // a line on the pause panel
  std::string lostText = "Gamepad disconnected: plug it back in to fly on, or choose Resume";
  std::string backText = "Gamepad connected";
  // Whether the game is held paused because a pad went away.
  bool pausedByPad = false;

  void OnStart() override;
  void OnFrame() override;

 private:
  bool Flying() const;
  void SetNotice(const std::string& text);
};

}  // namespace game
