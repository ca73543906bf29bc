/*
 * Builds live objects from parsed descriptions in two phases that share one world batch, opened by
 * the constructor and closed by Finish. Create walks the descriptions recursively and assigns each
 * component's settings through a Context, which queues references by name instead of resolving
 * them. Every file and every template instance gets a scope, an index into scopes_ whose parent
 * link leads outwards, and queued references remember that index. Finish looks the names up, ends
 * the batch and then awakens the roots. Between the two calls the caller may still move or
 * reparent the new objects, as SceneManager::Spawn does.
 */
#include "engine/scene/Instantiator.h"

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace engine {

// Serves the settings of one component. A queued reference copies the scope and the place text, so
// it can be resolved and reported long after this context is gone.
class Instantiator::Context final : public LoadContext {
 public:
  Context(Instantiator& owner, int scope, std::string where)
      : owner_(owner), scope_(scope), where_(std::move(where)) {}
  bool dryRun() const override { return false; }
  std::optional<std::string> ReferObject(std::string_view name,
                                         std::function<void(SceneObject*)> assign) override {
    // Accepts whatever name it is given: the target may be created later, so a missing one shows
    // up only in Finish.
    owner_.pending_.push_back({scope_, std::string(name), std::move(assign), where_});
    return std::nullopt;
  }
  std::optional<std::string> CheckTemplate(std::string_view) override { return std::nullopt; }
  std::shared_ptr<Asset> LoadAsset(std::string_view kind, std::string_view name,
                                   std::string& error) override {
    return owner_.scenes_.LoadAsset(kind, name, error);
  }

 private:
  Instantiator& owner_;
  int scope_;
  std::string where_;
};

Instantiator::Instantiator(World& world, SceneManager& scenes, Log& log)
    : world_(world), scenes_(scenes), log_(log) {
  world_.BeginBatch();
}

Instantiator::~Instantiator() {
  // Ends the batch even when the caller never reached Finish.
  if (!finished_) Finish();
}

int Instantiator::NewScope(int parent, std::string source) {
  scopes_.push_back({{}, parent, std::move(source), nullptr, {}});
  // Scopes are handed round as indices because a nested instance grows scopes_, which would
  // invalidate references into it. A parent is older than its child, so the outward walk in Lookup
  // ends at -1.
  return static_cast<int>(scopes_.size()) - 1;
}

std::vector<SceneObject*> Instantiator::Create(const ObjectFile& file, SceneObject* parent) {
  const int scope = NewScope(-1, file.source);
  std::vector<SceneObject*> created;
  for (const ObjectDesc& desc : file.objects) {
    SceneObject* object = CreateObject(desc, parent, scope);
    // A template that cannot be used has been logged; the other objects are still created.
    if (!object) continue;
    created.push_back(object);
    if (!parent) roots_.push_back(object);
  }
  if (parent) roots_.push_back(parent);
  return created;
}

SceneObject* Instantiator::CreateObject(const ObjectDesc& desc, SceneObject* parent, int scope) {
  if (!desc.templatePath.empty()) return CreateInstance(desc, parent, scope);
  SceneObject* object = world_.CreateObject(desc.name);
  // Registered before Apply creates the children, so a scope lists parents first and, among equal
  // names, Lookup meets the outer object first.
  scopes_[static_cast<std::size_t>(scope)].objects.push_back(object);
  if (parent) object->SetParent(parent, false);
  Apply(*object, desc, scope);
  return object;
}

SceneObject* Instantiator::CreateInstance(const ObjectDesc& desc, SceneObject* parent, int scope) {
  std::string error;
  const ObjectFile* tpl = scenes_.GetTemplate(desc.templatePath, error);
  if (!tpl || tpl->objects.empty()) {
    log_.Error(fmt::format("template '{}': {}", desc.templatePath, error));
    return nullptr;
  }
  // The template's own references resolve inside the instance first.
  const int inner = NewScope(scope, tpl->source);
  SceneObject* object = CreateObject(tpl->objects.front(), parent, inner);
  if (!object) return nullptr;
  scopes_[static_cast<std::size_t>(inner)].root = object;
  // Taken before the rename below. If the template root 'HX4' is placed as 'Drone', the template's
  // own objects find it as 'HX4' and the enclosing file finds it as 'Drone'.
  scopes_[static_cast<std::size_t>(inner)].rootName = object->name();
  scopes_[static_cast<std::size_t>(scope)].objects.push_back(object);
  // The instance's own keys override the template root's.
  if (!desc.name.empty()) object->SetName(desc.name);
  // Keys the instance leaves out keep the template's values, while its components and children are
  // added to those of the template.
  Apply(*object, desc, scope);
  return object;
}

void Instantiator::Apply(SceneObject& object, const ObjectDesc& desc, int scope) {
  if (desc.tag) object.SetTag(*desc.tag);
  if (desc.layer) object.SetLayer(*desc.layer);
  Transform& t = object.transform();
  if (desc.position) t.SetLocalPosition(*desc.position);
  if (desc.rotation) t.SetLocalRotation(Euler(*desc.rotation));
  if (desc.scale) t.SetLocalScale(*desc.scale);
  AddComponents(object, desc, scope);
  for (const ObjectDesc& child : desc.children) CreateObject(child, &object, scope);
  if (desc.active) object.SetActive(*desc.active);
}

void Instantiator::AddComponents(SceneObject& object, const ObjectDesc& desc, int scope) {
  for (const ComponentDesc& c : desc.components) {
    // Attached before its settings are assigned, so the assigners work on a component that already
    // has its object.
    Component* component = object.AddComponent(c.type->create());
    if (!c.enabled) component->SetEnabled(false);
    Context context(*this, scope, fmt::format("object '{}', {}", object.name(), c.type->name));
    for (const SettingDesc& s : c.settings) {
      const FieldInfo* field = c.type->FindField(s.name);
      if (!field) continue;
      if (auto problem = field->assign(*component, s.value, context)) {
        log_.Error(fmt::format("{}:{}: object '{}', {}.{}: {}",
                               scopes_[static_cast<std::size_t>(scope)].source, s.value.line,
                               object.name(), c.type->name, s.name, *problem));
      }
    }
  }
}

SceneObject* Instantiator::Lookup(int scope, const std::string& name) const {
  const std::size_t slash = name.find('/');
  // For 'Rig/Cam Loc' the head 'Rig' selects candidates and FindChild follows 'Cam Loc' below
  // each; without a slash the head is the whole name.
  const std::string head = name.substr(0, slash);
  for (int s = scope; s >= 0; s = scopes_[static_cast<std::size_t>(s)].parent) {
    const Scope& here = scopes_[static_cast<std::size_t>(s)];
    for (SceneObject* o : here.objects) {
      if (o->destroyPending() || (o == here.root ? here.rootName : o->name()) != head) continue;
      if (slash == std::string::npos) return o;
      if (SceneObject* found = o->FindChild(name.substr(slash + 1))) return found;
    }
    // Names inside a template instance's children are reachable from the instance's scope.
    for (SceneObject* o : scopes_[static_cast<std::size_t>(s)].objects) {
      if (o->destroyPending()) continue;
      if (SceneObject* found = o->FindChild(name)) return found;
    }
  }
  return world_.FindAny(name);
}

void Instantiator::Finish() {
  if (finished_) return;
  // Set first, so a second call, including the destructor's, does nothing.
  finished_ = true;
  for (Pending& p : pending_) {
    SceneObject* target = Lookup(p.scope, p.name);
    if (!target) {
      log_.Warning(fmt::format("{}: {}: no object '{}' to refer to",
                               scopes_[static_cast<std::size_t>(p.scope)].source, p.where, p.name));
    }
    // Runs with nullptr too when no target was found, so assigners must accept that.
    p.assign(target);
  }
  pending_.clear();
  world_.EndBatch();
  // Starts only after all references are assigned, so a component coming to life can already use
  // its targets.
  for (SceneObject* root : roots_) world_.Awaken(*root);
}

}  // namespace engine
