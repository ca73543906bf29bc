#pragma once
// The arcade ship ("Player"): held on-screen buttons (or A / D) turn it about the vertical,
// W / S or a vertical swipe pitch it, the thrusters push it along its own up axis below a height
// ceiling and a speed limit, and the gun fires "Projectiles/Bullet" from the muzzle at most eight
// times a second on the wall clock (Space and F are the keyboard's thrust and fire). Touching
// the terrain or a mob, or falling far below the world, ends the game: the overall results and
// the credits earned are stored and the game-over panel opens.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/Object.h"
#include "engine/input/KeyCodes.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

namespace game {

class GameManager;

class PlayerController : public engine::Behaviour {
 public:
  static constexpr double kFireIntervalSeconds = 0.125;
  static constexpr float kFireOffDelay = 0.5f;
  static constexpr float kAimDistance = 50.0f;
  static constexpr float kFloorHeight = -100.0f;
  static constexpr float kGameOverDelay = 1.0f;
  static constexpr engine::KeyCodeValue kThrustKey = engine::Key::Space;
  static constexpr engine::KeyCodeValue kFireKey = engine::Key::F;

  engine::Ref<engine::SceneObject> Trail;
  float MaxY = 25.0f;
  bool Dead = false;
  engine::Ref<engine::SceneObject> ProjectileSource;
  float Speed = 75.0f;
  float maxMagnitude = 150.0f;
  bool thrusters = false;
  engine::Ref<engine::Text> labelDebug;
  float sensitivityY = 5.0f;
  float sensitivityX = 10.0f;
  bool turningRight = false;
  bool turningLeft = false;
  bool firing = false;
  engine::Ref<engine::AudioSource> soundThrusters;
  engine::Ref<engine::AudioSource> soundBlasters;
  engine::Ref<GameManager> gameManager;
  double lastFire = 0.0;
  // Held still on its launch point, with "Launch Hint" shown, until the first control is used.
  bool waitForPilot = false;
  bool waiting = false;
  // Where the projectiles come from (a template path).
  std::string projectilePrefab = "Projectiles/Bullet";

  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  void HandleTouches();
  void ThrustersOn();
  void ThrustersOff();
  void TurnRight() { turningRight = true; }
  void TurnLeft() { turningLeft = true; }
  void StopTurning();
  void Stop();
  void StartFiring();
  void FinishFiring();
  void FireOff();
  void Fire();
  void DoWeaponAnimation(engine::Vec3 aimPoint);
  void ShowDebugText(std::string text);
  void Die();
  void GameOver();

 private:
  void Pitch(float degrees);
  bool PilotActs() const;
  void Launch();
  void StoreResults();
};

}  // namespace game
