#pragma once
// Shared by the physics tests: the shared core fixture with the real physics system, driven step
// by step in the frame loop's order, helpers that build colliders and bodies, and a behaviour
// that records the contacts it hears.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BulletPhysics.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Mesh.h"
#include "tests/support/CoreFixture.h"
#include "tests/support/MathsAssertions.h"

namespace engine::test {

inline constexpr float kStep = 0.02f;

// A flat grid of `cells` x `cells` squares of size 1 from the origin along +x and +z, at heights
// y = slope * x + offset.
inline std::shared_ptr<Mesh> Grid(int cells, float slope, float offset) {
  auto mesh = std::make_shared<Mesh>();
  const int n = cells + 1;
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      mesh->positions.emplace_back(static_cast<float>(x), slope * static_cast<float>(x) + offset,
                                   static_cast<float>(z));
    }
  }
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      const auto i = static_cast<std::uint32_t>(z * n + x);
      const auto row = static_cast<std::uint32_t>(n);
      mesh->indices.insert(mesh->indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
    }
  }
  mesh->RecalculateBounds();
  return mesh;
}


class PhysicsWorld : public CoreFixture {
 public:
  explicit PhysicsWorld(PhysicsSettings settings = {})
      : CoreFixture(TimeSettings{kStep, 1.0 / 3.0}), physics(AddPart<BulletPhysics>(log, settings)) {
    Services services;
    services.physics = &physics;
    SetServices(services);
  }

  // One fixed step as the frame loop runs it (the starts before it included).
  void Step() {
    world.RunPendingStarts();
    FixedStep();
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) Step();
  }
  // A whole frame of one step, ending with deferred destruction.
  void Frame() { CoreFixture::Frame(kStep); }

  SceneObject* Create(std::string name, Vec3 position = Vec3(0.0f), SceneObject* parent = nullptr) {
    SceneObject* o = CoreFixture::Create(std::move(name), parent);
    o->transform().SetLocalPosition(position);
    return o;
  }
  BoxCollider* Box(std::string name, Vec3 position, Vec3 size, bool trigger = false,
                   SceneObject* parent = nullptr) {
    auto* box = Create(std::move(name), position, parent)->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return box;
  }
  // A large static floor whose top is at `top`.
  BoxCollider* Ground(float top = 0.0f, float extent = 100.0f) {
    return Box("Ground", Vec3(0.0f, top - 0.5f, 0.0f), Vec3(extent, 1.0f, extent));
  }
  // A dynamic sphere body.
  Rigidbody* Ball(std::string name, Vec3 position, float radius = 0.5f, bool gravity = true) {
    SceneObject* o = Create(std::move(name), position);
    o->AddComponent<SphereCollider>()->radius = radius;
    auto* body = o->AddComponent<Rigidbody>();
    body->useGravity = gravity;
    return body;
  }

  BulletPhysics& physics;

 protected:
  void BeginPhysicsStep() override { physics.BeginStep(); }
  void StepPhysics() override {
    physics.SyncFromTransforms(world);
    physics.Step(time.fixedDeltaTime());
    physics.DispatchContacts(world);
  }
};

// Records the contacts its object hears, as "enter Other", "exit Other", "hit Other".
class ContactProbe : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }
  void OnCollisionEnter(const Collision& collision) override {
    collisions.push_back(collision);
    Note("hit", *collision.collider);
  }

  int Count(std::string_view entry) const {
    int n = 0;
    for (const std::string& e : heard) n += e == entry ? 1 : 0;
    return n;
  }

  std::vector<std::string> heard;
  std::vector<Collision> collisions;
  std::function<void(ContactProbe&, Collider&)> onEnter;
  std::function<void(ContactProbe&, const Collision&)> onHit;

 private:
  void Note(const char* what, Collider& other) {
    heard.push_back(std::string(what) + " " + other.object().name());
    if (onEnter && what == std::string_view("enter")) onEnter(*this, other);
    if (onHit && what == std::string_view("hit")) onHit(*this, collisions.back());
  }
};

// Runs game code in OnPhysicsStep.
class StepHook : public Behaviour {
 public:
  explicit StepHook(std::function<void(StepHook&)> action) : action_(std::move(action)) {}
  void OnPhysicsStep() override {
    ++steps;
    action_(*this);
  }
  int steps = 0;

 private:
  std::function<void(StepHook&)> action_;
};

}  // namespace engine::test
