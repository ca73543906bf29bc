#pragma once
// Builds scene objects from a checked ObjectFile. Everything is created first, with settings in
// place; then references by name are resolved (nearest first: the same template instance, the
// enclosing file, then the rest of the world); then, and only then, components come to life in
// hierarchy order.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/SceneDescription.h"

namespace engine {

class Log;
class SceneManager;
class SceneObject;
class World;

class Instantiator {
 public:
  Instantiator(World& world, SceneManager& scenes, Log& log);
  ~Instantiator();
  Instantiator(const Instantiator&) = delete;
  Instantiator& operator=(const Instantiator&) = delete;

  // Creates every top-level object of `file` under `parent` (nullptr: as roots).
  std::vector<SceneObject*> Create(const ObjectFile& file, SceneObject* parent);
  // Resolves references and brings the created objects to life. Call once, after Create.
  void Finish();

 private:
  struct Scope {
    std::vector<SceneObject*> objects;
    int parent = -1;
    std::string source;
    // A template instance's root, which the template's own objects know by the template's name
    // even when the instance renames it.
    SceneObject* root = nullptr;
    std::string rootName;
  };
  struct Pending {
    int scope = 0;
    std::string name;
    std::function<void(SceneObject*)> assign;
    std::string where;
  };
  class Context;

  SceneObject* CreateObject(const ObjectDesc& desc, SceneObject* parent, int scope);
  SceneObject* CreateInstance(const ObjectDesc& desc, SceneObject* parent, int scope);
  // Tag, layer, local pose, components, children and active flag of `desc`.
  void Apply(SceneObject& object, const ObjectDesc& desc, int scope);
  void AddComponents(SceneObject& object, const ObjectDesc& desc, int scope);
  SceneObject* Lookup(int scope, const std::string& name) const;
  int NewScope(int parent, std::string source);

  World& world_;
  SceneManager& scenes_;
  Log& log_;
  std::vector<Scope> scopes_;
  std::vector<Pending> pending_;
  std::vector<SceneObject*> roots_;
  bool finished_ = false;
};

}  // namespace engine
