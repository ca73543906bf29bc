#pragma once
// A game world with nothing loaded, where each test builds the few objects it needs.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "tests/game/support/GameTestSupport.h"

namespace game::test {

class AmbientTest : public ::testing::Test {
 protected:
  engine::World& scene() { return world.engine().world(); }
  engine::SceneObject& Create(std::string name, engine::Vec3 position = engine::Vec3(0.0f)) {
    engine::SceneObject* object = scene().CreateObject(std::move(name));
    object->transform().SetPosition(position);
    return *object;
  }
  template <class T>
  T& Add(engine::SceneObject& object) {
    return *object.AddComponent<T>();
  }

  GameWorld world;
};

// Angle in degrees between two rotations.
inline float DegreesApart(engine::Quat a, engine::Quat b) { return engine::AngleBetween(a, b); }

}  // namespace game::test
