#pragma once
// The drone in a game scene (on "Drone", beside its physics body). At start it spawns the chosen
// model with its catalogue values, binds its keys and picks the camera used last; every frame it
// turns keys, axes and the on-screen joysticks into a thrust flag, throttle, pitch, yaw and roll;
// every physics step the flight model (DroneControllerPhysics.cpp) turns those into velocity and attitude.
// Hover mode and the chase / first-person camera toggle are debounced by the wall clock.
// The pilot's control tuning (ControlSettings) shapes the sticks, picks which stick carries the
// throttle, may centre the throttle on a height hold and may switch the flight assist to acro;
// untouched, it changes nothing.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SettingTraits.h"
#include "engine/input/KeyCodes.h"
#include "game/core/ControlSettings.h"

namespace engine {
class AnimationPlayer;
class AudioClip;
class AudioSource;
class Camera;
class OnScreenJoystick;
class Rigidbody;
}  // namespace engine

namespace game {

class DroneController : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> DroneModel;
  engine::Ref<engine::Camera> CurrentCamera;
  bool thrusting = false;
  bool thrusters = false;
  bool isHovering = false;
  float maxMagnitude = 150.0f;
  float speed = 75.0f;
  float pitchAmount = 50.0f;
  float yawAmount = 50.0f;
  float rollAmount = 50.0f;
  float maxY = 50.0f;
  float minRotorSpeed = 1.0f;
  float maxRotorSpeed = 25.0f;
  float maxAudioPitch = 1.5f;
  float minAudioPitch = 0.5f;
  engine::Ref<engine::SceneObject> ChaseCamera;
  engine::Ref<engine::SceneObject> FPVCamera;
  float minVelocityY = -25.0f;
  float throttleModifier = 1.0f;
  float pitchModifier = 0.0f;  // positive pitches the nose down
  float yawModifier = 0.0f;
  float rollModifier = 0.0f;   // positive is "RollLeft"
  engine::Ref<engine::Rigidbody> myRigidbody;
  engine::Ref<engine::AudioSource> myAudioSource;
  bool Dead = false;
  engine::Ref<engine::AnimationPlayer> anim;
  engine::KeyCodeValue KEY_PITCHFORWARD = 0, KEY_PITCHBACKWARD = 0, KEY_YAWLEFT = 0, KEY_YAWRIGHT = 0,
                       KEY_ROLLLEFT = 0, KEY_ROLLRIGHT = 0, KEY_THRUSTUP = 0, KEY_THRUSTDOWN = 0,
                       KEY_ZOOM = 0, KEY_HOVER = 0, KEY_CAMERA = 0;
  // The rebindable gamepad buttons (PadButtons.h): A, X and Y unless the pilot chose others.
  engine::KeyCodeValue PAD_THRUSTUP = 0, PAD_HOVER = 0, PAD_CAMERA = 0;
  engine::Ref<engine::OnScreenJoystick> leftJoystick;
  engine::Ref<engine::OnScreenJoystick> rightJoystick;
  double lastToggleCam = 0.0;    // wall clock
  double lastToggleHover = 0.0;  // wall clock
  ControlSettings controls;       // read at start and by SetUpControls
  // Set while the spring-centred throttle is on: the thrust target then also cancels gravity,
  // so a centred stick holds the drone's height.
  bool holdHeight = false;

  void OnCreate() override;
  void OnStart() override;
  // The five control values are read from this frame's input before its physics steps, so that
  // a key or stick acts in the first step after it arrived, and again in the frame update as
  // the flight's per-frame input handling (the same values, the on-screen sticks as they are
  // then).
  void OnBeforePhysics() override;
  void OnFrame() override;
  void OnPhysicsStep() override;  // DroneControllerPhysics.cpp

  void SetUpKeys();
  // Reads the pilot's control tuning from the preference store (clamped to the panel's ranges).
  void SetUpControls();
  bool acro() const { return controls.assist == FlightAssist::Acro; }
  void SetDrone();
  void SetCam(int camNo);
  void ToggleCam();
  void ToggleHover();

  // Throttle, pitch, yaw, roll and `thrusters` from the keys, axes and on-screen sticks;
  // `logThrustDown` writes the thrust-down line (once a frame, from the frame update).
  void ReadControls(bool logThrustDown);

  // The ground distance below the body: the length of a ray straight down, 0 when it hits nothing.
  float GroundDistance() const;
};

// Plays a contact sound, at most every quarter second, when another collider enters its trigger;
// with a `puff` template, also raises that effect where the other object is.
class Bump : public engine::Behaviour {
 public:
  std::shared_ptr<engine::AudioClip> bumpClip;
  engine::TemplateRef puff;  // optional: none by default
  double lastBump = 0.0;  // wall clock
  engine::Ref<engine::AudioSource> audioSource;

  void OnCreate() override;
  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
