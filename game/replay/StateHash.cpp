/*
 * Condenses the game's state into one 64-bit value by feeding the fields' bytes, in a fixed order,
 * to a running hash. The order and types of the fed values shape the result, so changing either
 * makes hashes recorded earlier stop matching.
 */
#include "game/replay/StateHash.h"

#include <cstring>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/flight/DroneController.h"
#include "game/gameplay/GameManager.h"

namespace game {

using namespace engine;

namespace {

// FNV-1a over the values' bytes: the bit patterns, so that a difference in the last bit shows.
class Fnv {
 public:
  template <class T>
  void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 0x100000001b3ull;
  }
  // Goes component by component, so any padding inside Vec3 stays out of the hash.
  void Add(Vec3 v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace

std::uint64_t GameStateHash(World& world) {
  Fnv fnv;
  const GameManager* manager = GameManager::Instance.get();
  const SceneObject* drone = world.FindAny("Drone");
  // The manager's own drone takes precedence over the one found by name.
  if (manager && manager->Drone.get()) drone = &manager->Drone.get()->object();
  // Hashing the presence flag keeps a missing drone distinct from one with all-zero values.
  fnv.Add(static_cast<std::uint8_t>(drone != nullptr));
  if (drone) {
    const Transform& t = drone->transform();
    fnv.Add(t.position());
    const Quat q = t.rotation();
    fnv.Add(q.w);
    fnv.Add(q.x);
    fnv.Add(q.y);
    fnv.Add(q.z);
    const auto* body = drone->GetComponent<PhysicsBody>();
    fnv.Add(body ? body->velocity() : Vec3(0.0f));
  }
  fnv.Add(static_cast<std::uint8_t>(manager != nullptr));
  if (manager) {
    fnv.Add(manager->Score);
    fnv.Add(manager->SecondsLeft);
    fnv.Add(manager->GoalNo);
    fnv.Add(manager->goalsFlown);
  }
  return fnv.value();
}

}  // namespace game
