/*
 * Turns buttons, keys and touches into flight, gunfire and the end of a game. The on-screen
 * operations and the key edges in OnFrame set the same flags (thrusters, firing, turningLeft,
 * turningRight); OnPhysicsStep turns the flags into motion, while OnFrame paces the gun. A ship
 * that waits for its pilot is kinematic until PilotActs sees a control in use and Launch frees it.
 * Terrain, mobs and the floor all lead to Die, which stores the results at once and schedules
 * GameOver for the panel.
 */
#include "game/arcade/PlayerController.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/arcade/Mob.h"
#include "game/arcade/Projectile.h"
#include "game/core/SaveKeys.h"
#include "game/flight/ChaseCam.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/UIManager.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(PlayerController)
    .Setting("Trail", &PlayerController::Trail)
    .Setting("MaxY", &PlayerController::MaxY)
    .Field("Dead", &PlayerController::Dead)
    .Setting("ProjectileSource", &PlayerController::ProjectileSource)
    .Setting("Speed", &PlayerController::Speed)
    .Setting("maxMagnitude", &PlayerController::maxMagnitude)
    .Field("thrusters", &PlayerController::thrusters)
    .Setting("sensitivityY", &PlayerController::sensitivityY)
    .Setting("sensitivityX", &PlayerController::sensitivityX)
    .Field("turningRight", &PlayerController::turningRight)
    .Field("turningLeft", &PlayerController::turningLeft)
    .Field("firing", &PlayerController::firing)
    .Field("lastFire", &PlayerController::lastFire)
    .Setting("projectilePrefab", &PlayerController::projectilePrefab)
    .Setting("waitForPilot", &PlayerController::waitForPilot)
    .Field("waiting", &PlayerController::waiting)
    .Operation("ThrustersOn", &PlayerController::ThrustersOn)
    .Operation("ThrustersOff", &PlayerController::ThrustersOff)
    .Operation("TurnRight", &PlayerController::TurnRight)
    .Operation("TurnLeft", &PlayerController::TurnLeft)
    .Operation("StopTurning", &PlayerController::StopTurning)
    .Operation("Stop", &PlayerController::Stop)
    .Operation("StartFiring", &PlayerController::StartFiring)
    .Operation("FinishFiring", &PlayerController::FinishFiring)
    .Operation("FireOff", &PlayerController::FireOff)
    .Operation("Fire", &PlayerController::Fire)
    .Operation("ShowDebugText", &PlayerController::ShowDebugText)
    .Operation("Die", &PlayerController::Die)
    .Operation("GameOver", &PlayerController::GameOver);

namespace {
// Gives null for a missing object as well as for a missing component, so a Find result can be
// passed straight in and tested once.
template <class T>
T* ComponentOf(SceneObject* object) {
  return object ? object->GetComponent<T>() : nullptr;
}
}  // namespace

// Counting from creation, the first shot has to wait out one fire interval as well.
void PlayerController::OnCreate() { lastFire = time().WallClock(); }

void PlayerController::OnStart() {
  gameManager = ComponentOf<GameManager>(Find("Game Manager"));
  // The ship is fast: swept tests keep it from passing through thin colliders between steps.
  if (auto* body = object().GetComponent<Rigidbody>()) body->continuousCollision = true;
  labelDebug = ComponentOf<Text>(Find("Label Debug"));
  soundThrusters = ComponentOf<AudioSource>(Find("Sound - Thrusters"));
  soundBlasters = ComponentOf<AudioSource>(Find("Sound - Blasters"));
  waiting = waitForPilot;
  if (auto* body = object().GetComponent<Rigidbody>(); body && waiting) body->SetKinematic(true);
  if (SceneObject* hint = Find("Launch Hint")) hint->SetActive(waiting);
}

// Space and F are not in the key list because OnFrame has already turned them into thrusters and
// firing. Any moved touch counts, even one too small for HandleTouches to pitch with.
bool PlayerController::PilotActs() const {
  if (thrusters || firing || turningLeft || turningRight) return true;
  const Input& in = input();
  for (KeyCodeValue key : {Key::W, Key::A, Key::S, Key::D}) {
    if (in.GetKey(key)) return true;
  }
  for (const Touch& touch : in.touches()) {
    if (touch.phase == TouchPhase::Moved) return true;
  }
  return false;
}

// OnPhysicsStep carries on after this call, so the control that launched the ship also acts in the
// same step.
void PlayerController::Launch() {
  waiting = false;
  if (auto* body = object().GetComponent<Rigidbody>()) body->SetKinematic(false);
  if (SceneObject* hint = Find("Launch Hint")) hint->SetActive(false);
}

// Pitch is about the ship's own right axis, whereas the turns in OnPhysicsStep are about the
// world's vertical, so turning a pitched ship swings its nose round the horizon without adding
// roll.
void PlayerController::Pitch(float degrees) { transform().Rotate(kWorldRight, degrees, Space::Self); }

// Rotations here are a fixed amount per physics step, not scaled by time: changing the step length
// changes how fast the ship turns and pitches.
void PlayerController::OnPhysicsStep() {
  if (Dead) return;
  // Runs before the waiting test, so a swipe already pitches the ship in the step that launches
  // it.
  HandleTouches();
  if (waiting) {
    if (!PilotActs()) return;
    Launch();
  }

  // Keys are read directly: the arcade has fixed keys, apart from the drone's bindings.
  const Input& in = input();
  // With opposite controls held, W wins over S here, and right wins over left below.
  if (in.GetKey(Key::W)) {
    Pitch(sensitivityY);
  } else if (in.GetKey(Key::S)) {
    Pitch(-sensitivityY);
  }
  if (in.GetKey(Key::D) || turningRight) {
    transform().Rotate(kWorldUp, sensitivityX, Space::World);
  } else if (in.GetKey(Key::A) || turningLeft) {
    transform().Rotate(kWorldUp, -sensitivityX, Space::World);
  }

  if (thrusters) {
    if (SceneObject* trail = Trail.get()) trail->SetActive(true);
    if (auto* body = object().GetComponent<Rigidbody>()) {
      const Vec3 v = body->velocity();
      // Past the speed limit or the ceiling the velocity is left as it is; thrust neither brakes
      // the ship nor pushes it down.
      if (Magnitude(v) < maxMagnitude && transform().position().y < MaxY) {
        // The share of the gap to the target velocity closed in this step. From rest, with Speed
        // 75 and a step of 0.02 s, the ship gains 1.5 along its up axis. The clamp stops a step
        // longer than a second from overshooting the target.
        const float t = std::clamp(time().fixedDeltaTime(), 0.0f, 1.0f);
        body->SetVelocity(v + (transform().up() * Speed - v) * t);
      }
    }
  } else if (SceneObject* trail = Trail.get()) {
    trail->SetActive(false);
  }

  if (transform().position().y < kFloorHeight) Die();
}

void PlayerController::HandleTouches() {
  // Cleared every physics step, so a text from ShowDebugText lasts only until the next one.
  if (Text* label = labelDebug.get()) label->SetText("");
  for (const Touch& touch : input().touches()) {
    if (touch.phase != TouchPhase::Moved) continue;
    // A touch that went only up or down is passed over, as is one that did not move sideways.
    if (touch.deltaPosition.x > -1.0f && touch.deltaPosition.x < 1.0f) continue;
    // Only the direction of the swipe counts, not its length: a vertical move of -5 gives -0.5 and
    // pitches by the full sensitivityY, one of 0.5 gives 0.05 and does nothing. Each touch that
    // qualifies pitches once, so two fingers pitch twice.
    const float m = touch.deltaPosition.y * 0.1f;
    if (m < -0.1f) {
      Pitch(sensitivityY);
    } else if (m > 0.1f) {
      Pitch(-sensitivityY);
    }
  }
}

void PlayerController::OnFrame() {
  // The keyboard's own thrust and fire, as held as the on-screen buttons.
  const Input& in = input();
  if (in.GetKeyDown(kThrustKey)) ThrustersOn();
  if (in.GetKeyUp(kThrustKey)) ThrustersOff();
  if (in.GetKeyDown(kFireKey)) StartFiring();
  if (in.GetKeyUp(kFireKey)) FinishFiring();
  // Escape pauses as the pause button does, until the ship is gone (the game-over panel then).
  if (!Dead && in.GetKeyDown(Key::Escape)) {
    if (auto* ui = ComponentOf<UIManager>(Find("UI Manager"))) ui->TogglePause();
  }

  if (!firing) return;
  const double now = time().WallClock();
  // The wall clock, not game time: slowing or pausing the game does not slow the gun.
  if (now - lastFire > kFireIntervalSeconds) {
    // Set to now rather than moved on by one interval, so a long frame gives one shot and no burst
    // to catch up. The test runs once a frame: at 60 frames a second the gun fires every eighth
    // frame, about 0.133 s apart.
    lastFire = now;
    Fire();
  }
}

void PlayerController::ThrustersOn() {
  if (Dead) return;
  thrusters = true;
  // A press while the sound is still playing does not start it over.
  if (AudioSource* sound = soundThrusters.get(); sound && !sound->isPlaying()) sound->Play();
}

// Unlike ThrustersOn this has no test of Dead, because Die calls it after setting that flag.
void PlayerController::ThrustersOff() {
  thrusters = false;
  if (AudioSource* sound = soundThrusters.get()) sound->Stop();
}

void PlayerController::StopTurning() {
  turningRight = false;
  turningLeft = false;
}

void PlayerController::Stop() {
  if (auto* body = object().GetComponent<Rigidbody>()) {
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
  }
}

// lastFire is left alone, so tapping quickly cannot beat the fire interval.
void PlayerController::StartFiring() {
  if (Dead) return;
  // A new press wins over the end of the previous one still pending: a held button keeps firing.
  CancelScheduled("FireOff");
  firing = true;
  if (AudioSource* sound = soundBlasters.get(); sound && !sound->isPlaying()) sound->Play();
}

// The gun keeps firing until the delayed FireOff runs, so even a brief tap gives several shots.
// StartFiring cancels the call by this same name; the two strings have to agree.
void PlayerController::FinishFiring() { ScheduleCall("FireOff", kFireOffDelay); }

void PlayerController::FireOff() {
  if (AudioSource* sound = soundBlasters.get()) sound->Stop();
  firing = false;
}

void PlayerController::Fire() {
  SceneObject* muzzle = ProjectileSource.get();
  if (!muzzle) return;
  const Vec3 origin = muzzle->transform().position();
  // Straight ahead of the muzzle, not at a target: the point is simply kAimDistance along its
  // forward axis.
  const Vec3 aimPoint = origin + WithLength(muzzle->transform().forward(), kAimDistance);
  DoWeaponAnimation(aimPoint);
  // The shot must start unrotated: Projectile pushes itself with a force relative to its own frame
  // but gives it a world direction.
  SceneObject* shot = scenes().Spawn(projectilePrefab, origin, IdentityRotation());
  if (!shot) return;
  if (auto* shotBody = shot->GetComponent<Rigidbody>()) {
    // The shot starts with the ship's velocity, so a fast ship does not outrun it before its own
    // push builds up.
    if (const auto* body = object().GetComponent<Rigidbody>()) shotBody->SetVelocity(body->velocity());
  }
  // Records and logs the aim point only; the heading is taken from the ship in
  // Projectile::OnStart.
  if (auto* projectile = shot->GetComponent<Projectile>()) projectile->ShootTowards(aimPoint);
}

// Only logs the firing position. The fallback to the ship's own position serves callers other than
// Fire, which returns early without a muzzle.
void PlayerController::DoWeaponAnimation(Vec3) {
  const Vec3 p = ProjectileSource ? ProjectileSource->transform().position() : transform().position();
  log().Format("FIRE FROM: ({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z);
}

void PlayerController::ShowDebugText(std::string text) {
  if (Text* label = labelDebug.get()) label->SetText(std::move(text));
}

void PlayerController::OnCollisionEnter(const Collision& collision) {
  if (collision.object().CompareTag("Terrain")) Die();
}

void PlayerController::OnTriggerEnter(Collider& other) {
  if (!other.object().CompareTag("Mob")) return;
  // Stopped before Die, and even if the ship is already dead: from here the mob neither walks nor
  // scores when shot.
  if (auto* mob = other.object().GetComponent<Mob>()) mob->Stopped = true;
  Die();
}

void PlayerController::Die() {
  // Once only: a crash on the terrain and a mob in the same step store one game, not two.
  if (Dead) return;
  // Set before the rest, so that ThrustersOn and StartFiring refuse any press made during the
  // delay before the panel.
  Dead = true;
  ThrustersOff();
  FinishFiring();
  for (SceneObject* camera : world().FindAllWithTag("MainCamera")) {
    if (auto* chase = camera->GetComponent<ChaseCam>()) chase->Following = false;
  }
  // Kinematic, so the wreck stays where it crashed instead of being moved by the physics.
  if (auto* body = object().GetComponent<Rigidbody>()) body->SetKinematic(true);
  if (SceneObject* trail = Trail.get()) trail->SetActive(false);
  if (auto* crash = ComponentOf<AudioSource>(Find("Sound - Crash"))) crash->Play();
  // Stored now and not in GameOver, so the results do not depend on the delayed call.
  StoreResults();
  ScheduleCall("GameOver", kGameOverDelay);
}

void PlayerController::StoreResults() {
  PrefStore& store = prefs();
  // Without a game manager the game still counts, with a score of 0.
  const std::int32_t score = gameManager ? gameManager->Score : 0;
  const std::int32_t games = store.GetInt(keys::TotalGames);
  const std::int32_t total = store.GetInt(keys::TotalScore);
  const std::int32_t best = store.GetInt(keys::HighScore);
  store.SetInt(keys::TotalGames, games + 1);
  store.SetInt(keys::TotalScore, total + score);
  if (score > best) store.SetInt(keys::HighScore, score);
  // The game-over panel shows the credits a game earned: they are paid here.
  const std::int32_t credits = score / GameManager::CreditsModifier;
  if (credits > 0) store.SetInt(keys::Credits, store.GetInt(keys::Credits) + credits);
  log().Format("GAME OVER: score {}", score);
}

void PlayerController::GameOver() {
  // Looked up when the call comes due; with no interface in the scene nothing more happens, the
  // results being stored already.
  auto* ui = ComponentOf<UIManager>(Find("UI Manager"));
  if (!ui) return;
  // The in-game interface's own game over: the HUD goes, the panel shows and fills its summary.
  ui->GameOver();
}

}  // namespace game
