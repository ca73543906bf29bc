#pragma once
// The reward panel's line under its WATCH control: "Finding a video..." from the press until
// the advert is up (the networks may take a few seconds to load one), empty otherwise. Leaving
// the panel clears it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class WatchNotice : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> button;  // the WATCH control
  engine::Ref<engine::Text> label;
  std::string waitingText = "Finding a video...";

  bool waiting() const { return waiting_; }

  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  void SetWaiting(bool waiting);
  bool waiting_ = false;
  int listener_ = 0;
};

}  // namespace game
