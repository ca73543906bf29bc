#pragma once
// The splash screen: fires "Play" on its animation when it starts; the animation calls
// NextScene when it has played (an event at its end), which loads SkipScene. Should the
// animation carry no such event, a timer does the same after WaitTime seconds. Escape ends the
// program from the splash.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AnimationController;
}

namespace game {

class Splash : public engine::Behaviour {
 public:
  std::string SkipScene = "Main Menu";
  // None: the animation controller of this object.
  engine::Ref<engine::AnimationController> anim;
  // Seconds after the start when NextScene is called anyway (0: never).
  float WaitTime = 6.0f;

  void OnStart() override;
  void OnFrame() override;

  // Loads SkipScene in place of the splash (once).
  void NextScene();

 private:
  bool leaving_ = false;
};

}  // namespace game
