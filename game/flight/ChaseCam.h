#pragma once
// The flight cameras. ChaseCam trails the drone from an anchor ("Cam Loc"), easing towards its
// chase point every physics step and facing the drone (or, in follow mode, sits at the drone
// plus an offset); the zoom control makes it catch up fast. FPVCam rides on "FPV Cam Loc" with
// the drone's attitude. Both add the player's field-of-view offset once when they start, run
// post-processing only at the higher engine quality levels, and take their view distance from
// the graphics quality choice when asked.
//
// In anchor mode the chase camera also keeps the drone framed at any speed and stays out of the
// scenery: it aims for where the drone will be at the end of the step (so a fast climb does not
// leave it a step behind), never lags more than `maxLag` behind that point, and a ray cast from
// the drone pulls it in front of anything solid between them, `clearance` short of it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/Object.h"
#include "engine/input/KeyCodes.h"

namespace engine {
class Camera;
}

namespace game {

class ChaseCam : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> Target;
  engine::Vec3 Distance{0.0f};
  bool Following = true;
  float followSpeed = 2.0f;
  // World units; 0 turns each off. Negative or non-finite values are named in the log and off.
  float maxLag = 0.0f;
  float clearance = 0.0f;
  engine::Ref<engine::SceneObject> camLoc;
  float viewDistanceLow = 400.0f;
  float viewDistanceMedium = 750.0f;
  float viewDistanceHigh = 1500.0f;
  float lerpSpeed = 25.0f;
  engine::KeyCodeValue KEY_ZOOM = 0;
  // The objects looked up by name for the target and the anchor (the arcade ship is "Player").
  std::string targetName = "Drone";
  std::string anchorName = "Cam Loc";

  void OnStart() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

  // (x of the anchor, y of the drone + Distance.y, z of the anchor + Distance.z).
  engine::Vec3 ChasePoint() const;
  // The chase point and the drone's position moved on by the drone's velocity over `seconds`.
  engine::Vec3 LeadPoint(float seconds) const;
  engine::Vec3 LeadTarget(float seconds) const;
  // `wanted` moved in along the line from `from` until it is `clearance` clear of every solid
  // collider but the drone's own.
  engine::Vec3 KeepClear(engine::Vec3 from, engine::Vec3 wanted) const;
  void JumpToPosition();
  void SetQuality();

 private:
  void CheckSettings();
  void FaceTarget(engine::Vec3 target);
};

class FPVCam : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> Target;
  engine::Ref<engine::SceneObject> camLoc;
  float viewDistanceLow = 400.0f;
  float viewDistanceMedium = 750.0f;
  float viewDistanceHigh = 1500.0f;

  void OnStart() override;
  void OnFrame() override;
  void SetQuality();
};

// The far clipping distance for the "GraphicsQuality" choice: 1 low, 2 high, anything else medium.
float ViewDistanceFor(int graphicsQuality, float low, float medium, float high);
// Post-processing only from the third engine quality level on.
void ApplyPostProcessingForQuality(engine::Component& camera);

}  // namespace game
