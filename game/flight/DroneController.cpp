/*
 * Sets up the player's drone from the stored choice and turns keys, pad axes and on-screen sticks
 * into throttle, pitch, yaw and roll modifiers. The controls are read both before physics and once
 * per frame, from key bindings and tuning that OnStart copies out of the preferences. OnStart also
 * spawns the model and switches to the saved camera. While Dead is set, neither the controls nor
 * the pause, hover and camera buttons are polled. A second behaviour answers trigger contacts with
 * a sound and a spawned effect, limited by a short wait.
 */
#include "game/flight/DroneController.h"

#include "engine/animation/AnimationPlayer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/OnScreenJoystick.h"
#include "game/core/DroneInfo.h"
#include "game/core/KeyManager.h"
#include "game/core/PadButtons.h"
#include "game/core/SaveKeys.h"
#include "game/flight/ChaseCam.h"
#include "game/gameplay/HUDMessage.h"
#include "game/gameplay/UIManager.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(DroneController)
    .Field("DroneModel", &DroneController::DroneModel)
    .Field("CurrentCamera", &DroneController::CurrentCamera)
    .Field("thrusting", &DroneController::thrusting)
    .Field("thrusters", &DroneController::thrusters)
    .Field("isHovering", &DroneController::isHovering)
    .Setting("maxMagnitude", &DroneController::maxMagnitude)
    .Setting("speed", &DroneController::speed)
    .Setting("pitchAmount", &DroneController::pitchAmount)
    .Setting("yawAmount", &DroneController::yawAmount)
    .Setting("rollAmount", &DroneController::rollAmount)
    .Setting("maxY", &DroneController::maxY)
    .Setting("minRotorSpeed", &DroneController::minRotorSpeed)
    .Setting("maxRotorSpeed", &DroneController::maxRotorSpeed)
    .Setting("maxAudioPitch", &DroneController::maxAudioPitch)
    .Setting("minAudioPitch", &DroneController::minAudioPitch)
    .Setting("ChaseCamera", &DroneController::ChaseCamera)
    .Setting("FPVCamera", &DroneController::FPVCamera)
    .Setting("minVelocityY", &DroneController::minVelocityY)
    .Field("throttleModifier", &DroneController::throttleModifier)
    .Field("pitchModifier", &DroneController::pitchModifier)
    .Field("yawModifier", &DroneController::yawModifier)
    .Field("rollModifier", &DroneController::rollModifier)
    .Field("Dead", &DroneController::Dead)
    .Field("holdHeight", &DroneController::holdHeight)
    .Field("KEY_PITCHFORWARD", &DroneController::KEY_PITCHFORWARD)
    .Field("KEY_PITCHBACKWARD", &DroneController::KEY_PITCHBACKWARD)
    .Field("KEY_YAWLEFT", &DroneController::KEY_YAWLEFT)
    .Field("KEY_YAWRIGHT", &DroneController::KEY_YAWRIGHT)
    .Field("KEY_ROLLLEFT", &DroneController::KEY_ROLLLEFT)
    .Field("KEY_ROLLRIGHT", &DroneController::KEY_ROLLRIGHT)
    .Field("KEY_THRUSTUP", &DroneController::KEY_THRUSTUP)
    .Field("KEY_THRUSTDOWN", &DroneController::KEY_THRUSTDOWN)
    .Field("KEY_ZOOM", &DroneController::KEY_ZOOM)
    .Field("KEY_HOVER", &DroneController::KEY_HOVER)
    .Field("KEY_CAMERA", &DroneController::KEY_CAMERA)
    .Field("PAD_THRUSTUP", &DroneController::PAD_THRUSTUP)
    .Field("PAD_HOVER", &DroneController::PAD_HOVER)
    .Field("PAD_CAMERA", &DroneController::PAD_CAMERA)
    .Operation("SetUpKeys", &DroneController::SetUpKeys)
    .Operation("SetUpControls", &DroneController::SetUpControls)
    .Operation("SetCam", &DroneController::SetCam)
    .Operation("ToggleCam", &DroneController::ToggleCam)
    .Operation("ToggleHover", &DroneController::ToggleHover);

REGISTER_BEHAVIOUR(Bump).Setting("bumpClip", &Bump::bumpClip).Setting("puff", &Bump::puff);

namespace {
constexpr double kToggleDebounce = 0.75;  // seconds of wall-clock time between toggles
constexpr double kBumpDebounce = 0.25;
}  // namespace

void DroneController::OnCreate() {
  // Counting from creation means that both toggles ignore presses during the first 0.75 seconds.
  lastToggleCam = time().WallClock();
  lastToggleHover = time().WallClock();
}

// Copies the bindings into fields that are polled every frame, so a changed binding takes effect
// only once this runs again.
void DroneController::SetUpKeys() {
  const PrefStore& store = prefs();
  KEY_PITCHFORWARD = KeyManager::GetKey(store, "PitchForward");
  KEY_PITCHBACKWARD = KeyManager::GetKey(store, "PitchBackward");
  KEY_YAWLEFT = KeyManager::GetKey(store, "YawLeft");
  KEY_YAWRIGHT = KeyManager::GetKey(store, "YawRight");
  KEY_ROLLLEFT = KeyManager::GetKey(store, "RollLeft");
  KEY_ROLLRIGHT = KeyManager::GetKey(store, "RollRight");
  KEY_THRUSTUP = KeyManager::GetKey(store, "ThrustUp");
  KEY_THRUSTDOWN = KeyManager::GetKey(store, "ThrustDown");
  KEY_ZOOM = KeyManager::GetKey(store, "Zoom");
  KEY_HOVER = KeyManager::GetKey(store, "Hover");
  KEY_CAMERA = KeyManager::GetKey(store, "Camera");
  PAD_THRUSTUP = GetPadButton(store, "PadThrustUp");
  PAD_HOVER = GetPadButton(store, "PadHover");
  PAD_CAMERA = GetPadButton(store, "PadCamera");
}

// ReadControls works from this copy, so changed tuning needs another call to be felt.
void DroneController::SetUpControls() { controls = ReadControlSettings(prefs(), log()); }

void DroneController::OnStart() {
  SetUpKeys();
  SetUpControls();
  // The cameras are found before SetDrone, which writes the drone's camera distance into the chase
  // camera.
  ChaseCamera = Find("Chase Camera");
  FPVCamera = Find("FPV Camera");
  SetDrone();
  if (SceneObject* chase = ChaseCamera.get()) chase->SetActive(false);
  if (SceneObject* fpv = FPVCamera.get()) fpv->SetActive(false);
  // Comes after both cameras are switched off, so the stored choice decides which one runs.
  SetCam(prefs().GetInt(keys::CamNo));
  myRigidbody = object().GetComponent<Rigidbody>();
  // The sound source sits on the spawned model, so this has to follow SetDrone.
  if (SceneObject* model = DroneModel.get()) myAudioSource = model->GetComponent<AudioSource>();
  if (AudioSource* source = myAudioSource.get()) source->pitch = minAudioPitch;
  // A scene without on-screen joysticks leaves these references empty, and ReadControls then
  // counts them as centred.
  if (SceneObject* left = Find("Left Joystick")) leftJoystick = left->GetComponent<OnScreenJoystick>();
  if (SceneObject* right = Find("Right Joystick")) rightJoystick = right->GetComponent<OnScreenJoystick>();
}

// The record's values replace whatever speed, turn amounts and maxY held before, so values set on
// the object beforehand do not last past OnStart.
void DroneController::SetDrone() {
  const DroneInfo record = DroneInfo::GetDroneInfo(prefs().GetInt(keys::CurrentDrone));
  SceneObject* model = scenes().Spawn("Drones/" + record.PrefabName, Vec3(0.0f), IdentityRotation());
  // When the spawn fails the drone still gets its flight values, but has no model, animation or
  // sound source.
  if (model) {
    model->SetParent(&object(), true);
    // The model is spawned at the world origin. A local position is relative to the parent, so it
    // is zeroed after parenting to sit the model on the drone.
    model->transform().SetLocalPosition(Vec3(0.0f));
  }
  DroneModel = model;
  speed = record.Speed;
  pitchAmount = record.PitchAmount;
  yawAmount = record.YawAmount;
  rollAmount = record.RollAmount;
  maxY = record.MaxY;
  if (SceneObject* chase = ChaseCamera.get()) {
    if (auto* cam = chase->GetComponent<ChaseCam>()) cam->Distance = record.CameraDistance;
  }
  anim = model ? model->GetComponent<AnimationPlayer>() : nullptr;
  // Hiding the button is not enough, since a key or pad button can still ask for hover;
  // ToggleHover therefore checks CanHover itself.
  if (!record.CanHover) {
    if (SceneObject* button = Find("Button Hover")) button->SetActive(false);
  }
}

// 0 selects the chase camera and any other number the first-person one. CurrentCamera becomes null
// when the chosen object or its Camera is missing.
void DroneController::SetCam(int camNo) {
  SceneObject* chase = ChaseCamera.get();
  SceneObject* fpv = FPVCamera.get();
  if (camNo != 0) {
    CurrentCamera = fpv ? fpv->GetComponent<Camera>() : nullptr;
    if (chase) chase->SetActive(false);
    if (fpv) fpv->SetActive(true);
  } else {
    CurrentCamera = chase ? chase->GetComponent<Camera>() : nullptr;
    if (chase) chase->SetActive(true);
    if (fpv) fpv->SetActive(false);
  }
}

void DroneController::ToggleCam() {
  const double now = time().WallClock();
  // After a toggle at 10.0 s, a press at 10.5 is dropped and one at 10.75 is accepted. A dropped
  // press does not restart the wait.
  if (now - lastToggleCam < kToggleDebounce) return;
  lastToggleCam = now;
  // The new number comes from which camera is active, not from the stored value, so the two cannot
  // drift apart. It is stored below for the next start.
  const int camNo = ChaseCamera && ChaseCamera->activeSelf() ? 1 : 0;
  SetCam(camNo);
  prefs().SetInt(keys::CamNo, camNo);
}

void DroneController::ToggleHover() {
  if (Dead) return;
  // Refusals come before the time is noted, so a refused press does not delay a later valid one.
  if (!DroneInfo::GetDroneInfo(prefs().GetInt(keys::CurrentDrone)).CanHover) return;
  const double now = time().WallClock();
  if (now - lastToggleHover < kToggleDebounce) return;
  lastToggleHover = now;
  isHovering = !isHovering;
  if (SceneObject* message = Find("HUD Message")) {
    if (auto* hud = message->GetComponent<HUDMessage>()) {
      hud->SetText(std::string("Hover Mode: ") + (isHovering ? "ON" : "OFF"));
    }
  }
}

void DroneController::OnBeforePhysics() {
  // Refreshes the modifiers just before physics uses them. Passing false leaves the log line for a
  // held thrust-down key to the read in OnFrame.
  if (!Dead) ReadControls(false);
}

void DroneController::OnFrame() {
  if (Dead) return;
  const Input& in = input();
  if (in.GetKeyDown(Key::Escape) || in.GetKeyDown(Key::JoystickButton(7))) {
    if (SceneObject* ui = Find("UI Manager")) {
      if (auto* manager = ui->GetComponent<UIManager>()) manager->TogglePause();
    }
  }

  ReadControls(true);

  if (Rigidbody* body = myRigidbody.get()) {
    Vec3 v = body->velocity();
    // Limits the fall speed only: with minVelocityY at -20, a fall of -35 becomes -20 while the
    // sideways velocity stays as it was.
    if (v.y < minVelocityY) {
      v.y = minVelocityY;
      body->SetVelocity(v);
    }
  }

  if (in.GetKeyDown(KEY_HOVER) || in.GetKeyDown(PAD_HOVER)) ToggleHover();
  if (in.GetKeyDown(KEY_CAMERA) || in.GetKeyDown(Key::Menu) || in.GetKeyDown(Key::JoystickButton(8)) ||
      in.GetKeyDown(PAD_CAMERA)) {
    ToggleCam();
  }
}

// Rebuilds every modifier from scratch, so it can run several times a frame without adding up. For
// throttle, pitch and roll a held key overrides the sticks; yaw is taken from the sticks alone.
void DroneController::ReadControls(bool logThrustDown) {
  const Input& in = input();
  // A hidden joystick feeds nothing, whatever value it was left holding.
  const OnScreenJoystick* left = leftJoystick.get();
  const OnScreenJoystick* right = rightJoystick.get();
  if (left && !left->isActiveAndEnabled()) left = nullptr;
  if (right && !right->isActiveAndEnabled()) right = nullptr;
  const float leftH = left ? left->Horizontal() : 0.0f, leftV = left ? left->Vertical() : 0.0f;
  const float rightH = right ? right->Horizontal() : 0.0f, rightV = right ? right->Vertical() : 0.0f;

  // Which stick carries the throttle: the other one's vertical travel pitches. Each source is
  // shaped on its own (both stay in [-1, 1]), then summed as the game always has.
  const bool throttleRight = controls.stickMode == StickMode::ThrottleRight;
  const AxisTuning& tThrottle = controls[ControlAxis::Throttle];
  const AxisTuning& tPitch = controls[ControlAxis::Pitch];
  const AxisTuning& tYaw = controls[ControlAxis::Yaw];
  const AxisTuning& tRoll = controls[ControlAxis::Roll];
  // A flight axis given a source of its own reads that stick or trigger instead.
  const auto padAxis = [&in](const AxisTuning& t, std::string_view automatic) {
    // An empty name means that no source was chosen, and the axis that suits the stick mode is
    // used.
    const std::string_view chosen = StickSourceAxis(t.source);
    return in.GetAxis(chosen.empty() ? automatic : chosen);
  };
  // Pad and on-screen stick add up, so the sum can reach 2 when both are pushed fully the same
  // way.
  const float throttleStick = ShapeStick(padAxis(tThrottle, throttleRight ? "RightVertical" : "Vertical"), tThrottle) +
                              ShapeStick(throttleRight ? rightV : leftV, tThrottle);
  const float pitchStick = ShapeStick(padAxis(tPitch, throttleRight ? "Vertical" : "RightVertical"), tPitch) +
                           ShapeStick(throttleRight ? leftV : rightV, tPitch);

  // Cleared on each read; the throttle branches and the roll keys below set it again.
  thrusters = false;
  holdHeight = controls.springThrottle;
  // Thrust up is tested first, so it wins when both keys are held.
  if (in.GetKey(KEY_THRUSTUP) || in.GetKey(PAD_THRUSTUP)) {
    thrusters = true;
    throttleModifier = tThrottle.rate;
  } else if (in.GetKey(KEY_THRUSTDOWN)) {
    if (logThrustDown) log().Write("here");
    thrusters = true;
    throttleModifier = -tThrottle.rate;
  } else {
    // One full stick gives 0.75 of the rate, less than the key's full rate, and two together give
    // 1.5. The 0.1 threshold applies after scaling: at rate 1, a stick at 0.1 gives 0.075 and does
    // not thrust, while 0.2 gives 0.15 and does.
    throttleModifier = tThrottle.rate * (0.75f * throttleStick);
    // A spring-centred stick always thrusts: its centre is the height hold.
    if (throttleModifier > 0.1f || throttleModifier < -0.1f || holdHeight) thrusters = true;
  }

  pitchModifier = 0.0f;
  yawModifier = 0.0f;
  rollModifier = 0.0f;

  if (in.GetKey(KEY_PITCHFORWARD)) {
    pitchModifier = tPitch.rate;
  } else if (in.GetKey(KEY_PITCHBACKWARD)) {
    pitchModifier = -tPitch.rate;
  } else {
    // Scaled like the throttle, so the pitch key is stronger than a single stick at full travel.
    pitchModifier = tPitch.rate * (0.75f * pitchStick);
  }

  // Unlike throttle and pitch there is no 0.75 factor, so one full stick reaches the whole yaw
  // rate.
  yawModifier = tYaw.rate * (ShapeStick(padAxis(tYaw, "Horizontal"), tYaw) + ShapeStick(leftH, tYaw));

  if (in.GetKey(KEY_ROLLLEFT)) {
    // Rolling by key counts as thrusting even with the throttle at rest; rolling by stick leaves
    // the flag alone.
    thrusters = true;
    rollModifier = tRoll.rate;
  } else if (in.GetKey(KEY_ROLLRIGHT)) {
    thrusters = true;
    rollModifier = -tRoll.rate;
  } else {
    // The on-screen value is subtracted, so a positive Horizontal rolls the same way as
    // KEY_ROLLRIGHT, whose modifier is negative.
    const float r = ShapeStick(padAxis(tRoll, "RightHorizontal"), tRoll) - ShapeStick(rightH, tRoll);
    // Self-levelling rolls only with the stick pushed far; in acro the stick is the roll rate
    // from the dead zone out.
    const bool far = acro() || !(r > -0.8f && r < 0.8f);
    // Outside acro, r = 0.5 gives no roll and r = 0.9 gives 0.9 of the rate, so roll sets in with
    // a step instead of growing from 0.
    rollModifier = far ? tRoll.rate * r : 0.0f;
  }
}

// Measured straight down in world space, whatever the drone's tilt. 0 also stands for no physics
// system or no hit, so it does not prove that the drone is on the ground.
float DroneController::GroundDistance() const {
  const PhysicsSystem* physics = services().physics;
  if (!physics) return 0.0f;
  const auto hit = physics->Raycast(transform().position(), -kWorldUp);
  return hit ? hit->distance : 0.0f;
}

// As with the toggles, the wait starts at creation, so contacts in the first quarter second are
// ignored.
void Bump::OnCreate() { lastBump = time().WallClock(); }

void Bump::OnStart() { audioSource = object().GetComponent<AudioSource>(); }

void Bump::OnTriggerEnter(Collider& other) {
  const double now = time().WallClock();
  // Ignored contacts leave lastBump alone, so steady contacts still give a bump about every
  // quarter second instead of being held off for good.
  if (now - lastBump <= kBumpDebounce) return;
  if (AudioSource* source = audioSource.get()) {
    // A pitch within about 10 percent of normal keeps repeated bumps from sounding identical.
    source->pitch = random().Range(0.9f, 1.1f);
    source->PlayOneShot(bumpClip);
  }
  // The effect appears at the position of the other collider's object, not at the point of
  // contact, and is spawned even when there is no sound source.
  if (!puff.empty()) scenes().Spawn(puff.path, other.transform().position(), IdentityRotation());
  lastBump = now;
}

}  // namespace game
