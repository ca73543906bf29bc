#pragma once
// Colliders: the shapes that bodies collide with, that triggers report and that ray casts hit.
// A collider with no Rigidbody on its object or an ancestor is static; one below a Rigidbody
// moves with that body as part of it. A trigger collides with nothing: it reports what enters
// and leaves it (OnTriggerEnter / OnTriggerExit with the other collider) to the components on
// its object, and on the object of the body it belongs to.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/physics/ColliderSetting.h"

namespace engine {

class Mesh;
class Rigidbody;
struct HeightfieldGrid;
class SceneObject;

namespace physics_detail {
struct ColliderRecord;
class BulletWorld;
}  // namespace physics_detail

// A collider's shape in its object's own units (the object's scale applies on top).
struct ColliderShape {
  enum class Kind { None, Box, Sphere, Capsule, TriangleMesh, ConvexMesh, Heightfield };
  Kind kind = Kind::None;
  Vec3 size{1.0f};        // box: full edge lengths
  float radius = 0.5f;    // sphere, capsule
  float height = 2.0f;    // capsule: end to end, caps included
  int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
  const Mesh* mesh = nullptr;
  std::uint64_t meshVersion = 0;
  const HeightfieldGrid* heightfield = nullptr;  // heightfield: the grid and its version
  std::uint64_t heightfieldVersion = 0;
  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

class Collider : public Component {
 public:
  ~Collider() override;

  // Settings.
  ColliderSetting<bool> isTrigger{this, false};
  ColliderSetting<Vec3> center{this, Vec3(0.0f)};  // offset of the shape in the object's frame

  virtual ColliderShape shape() const = 0;
  // The enabled body that carries this collider (on its object or the nearest ancestor with
  // one), or nullptr for a static collider.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class physics_detail::BulletWorld;
  friend void NoteColliderSettingChanged(Collider& owner);
  physics_detail::ColliderRecord* record_ = nullptr;
};

struct ContactPoint {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};        // unit, pointing from the other collider towards this one
  float separation = 0.0f;  // negative while the shapes overlap
};

// A solid contact that began this step, as one side sees it.
struct Collision {
  Collider* collider = nullptr;     // the other collider
  Collider* ownCollider = nullptr;  // ours (a child's, when heard on a body's object)
  // This side's body velocity minus the other's, as they were when the contact began.
  Vec3 relativeVelocity{0.0f};
  std::vector<ContactPoint> contacts;

  SceneObject& object() const;      // the other collider's object
  Rigidbody* rigidbody() const;     // the other collider's body, if any
};

}  // namespace engine
