#pragma once
// Behaviours of the showcase scene, a small room that puts every part of the engine in front of
// a player: lit meshes and fog, sound, a label, a button, a slider and an on-screen joystick.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class OnScreenJoystick;
class Text;
}  // namespace engine

namespace game {

// Turns its object about the world's up axis.
class ShowcaseSpinner : public engine::Behaviour {
 public:
  float speed = 45.0f;  // degrees per second
  engine::Ref<engine::AudioSource> clickSound;

  void OnFrame() override;
  void SetSpeed(float degreesPerSecond) { speed = degreesPerSecond; }
  // The button: a quarter turn per second faster, with a click.
  void Faster();
};

// Drives its object over the ground with an on-screen joystick or the keyboard and gamepad axes.
class ShowcaseRover : public engine::Behaviour {
 public:
  engine::Ref<engine::OnScreenJoystick> joystick;
  float speed = 8.0f;       // units per second at full deflection
  float turnRate = 120.0f;  // degrees per second
  float bounds = 40.0f;     // stays within this distance of the origin

  void OnFrame() override;
};

// Shows the spinner's speed and the engine's quality level; steps through the quality levels.
class ShowcaseReadout : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> label;
  engine::Ref<ShowcaseSpinner> spinner;

  void OnFrame() override;
  void NextQualityLevel();
};

}  // namespace game
