// One physics step of the drone: an arcade flight model with no forces of its own. Thrust steers
// the body's velocity towards a target velocity; hover mode damps it towards rest with gravity
// off; the attitude is turned directly by the rates, clamped to a pitch of +-60 degrees and a
// roll of about +-30, and eased back to level when the stick is centred (the self-levelling
// assist; the acro assist skips both, so the drone flips and rolls). The physics engine adds
// gravity, collisions and drag.

#include "engine/animation/AnimationPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/DroneController.h"
#include "game/flight/ClampAttitude.h"

namespace game {

using namespace engine;

void DroneController::OnPhysicsStep() {
  if (Dead) return;
  Rigidbody* body = myRigidbody.get();
  if (!body) return;
  const float dt = time().fixedDeltaTime();
  Transform& t = transform();

  // 1. Ground distance (0 when nothing is below).
  const float d = GroundDistance();

  // 2. Thrust, below the ceiling only.
  if (!thrusters) {
    thrusting = false;
  } else {
    thrusting = true;
    if (d < maxY) {
      const float f = (pitchModifier > -0.5f && pitchModifier < 0.5f) ? 1.0f : 0.5f;
      const Transform& model = DroneModel ? DroneModel->transform() : t;
      const Vec3 forward = model.forward();
      const Vec3 up = model.up();
      const Vec3 direction = throttleModifier < 0.0f ? up : forward + f * (up - forward);
      Vec3 target = direction * speed * throttleModifier;
      // The height hold: each step gravity takes g dt and the steer gives back dt of the gap,
      // so a target raised by -g settles at the commanded velocity instead of sinking.
      if (holdHeight) {
        const PhysicsSystem* physics = services().physics;
        target -= physics ? physics->gravity() : kDefaultGravity;
      }
      body->SetVelocity(Lerp(body->velocity(), target, dt));
    }
  }

  // 3. Rotors and their sound follow the thrust.
  if (AnimationPlayer* player = anim.get()) {
    if (auto* spin = player->GetState("Spin")) {
      AudioSource* source = myAudioSource.get();
      if (thrusting || isHovering) {
        if (source) source->pitch = Lerp(source->pitch, maxAudioPitch, dt);
        spin->speed = Lerp(spin->speed, maxRotorSpeed, 2.0f * dt);
      } else {
        if (source) source->pitch = Lerp(source->pitch, minAudioPitch, dt);
        spin->speed = Lerp(spin->speed, minRotorSpeed, dt);
      }
    }
  }

  // 4. Hover: no gravity, velocity and attitude ease to rest and level.
  if (isHovering) {
    body->SetUseGravity(false);
    body->SetVelocity(Lerp(body->velocity(), Vec3(0.0f), dt));
    t.SetRotation(Lerp(t.rotation(), Euler(0.0f, t.eulerAngles().y, 0.0f), dt));
  } else {
    body->SetUseGravity(true);
  }

  // 5. Turn about the body's own axes, one after the other.
  t.Rotate(kWorldRight, pitchAmount * pitchModifier * dt, Space::Self);
  t.Rotate(kWorldUp, yawAmount * yawModifier * dt, Space::Self);
  t.Rotate(kWorldForward, rollAmount * rollModifier * dt, Space::Self);

  // 6 and 7 belong to the self-levelling assist; acro keeps whatever attitude the sticks made.
  if (!acro()) {
    // 6. Attitude limits.
    t.SetEulerAngles(ClampAttitude(t.eulerAngles()));

    // 7. Levelling: pitch and roll together, then roll alone.
    if (pitchModifier == 0.0f) {
      t.SetRotation(Lerp(t.rotation(), Euler(0.0f, t.eulerAngles().y, 0.0f), 0.5f * dt));
    }
    if (rollModifier == 0.0f) {
      const Vec3 e = t.eulerAngles();
      t.SetRotation(Lerp(t.rotation(), Euler(e.x, e.y, 0.0f), 0.5f * dt));
    }
  }

  // 8. The model always shows the body's attitude.
  if (SceneObject* model = DroneModel.get()) model->transform().SetLocalRotation(IdentityRotation());

  // 9. Speed cap, only while not thrusting.
  if (!thrusting) {
    const Vec3 v = body->velocity();
    if (Magnitude(v) > maxMagnitude) body->SetVelocity(Lerp(v, WithLength(v, maxMagnitude), dt));
  }
}

}  // namespace game
