/*
 * Turns the value tree of a scene or template file into checked object descriptions, or into
 * errors that give file and line. Object tables are parsed recursively with their components and
 * nested children, then top-level objects with a 'parent' are moved under it, and last the
 * settings are tried on scratch components. That last stage needs the names of the whole file and
 * runs only if nothing failed before it. Problems are collected instead of stopping at the first,
 * and one problem is enough to refuse the whole file.
 */
#include "engine/scene/SceneParser.h"

#include <algorithm>
#include <memory>
#include <set>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/SettingTraits.h"

namespace engine {

namespace {

// ParseObject tests a key against this list before its own branches, so a key added there must be
// added here too or it is refused as unknown. 'name' and 'template' are listed without a branch
// because they are read ahead of the loop.
constexpr const char* kObjectKeys[] = {"name",  "tag",    "layer",    "active", "position",
                                       "rotation", "scale", "parent", "template", "component",
                                       "child"};

// Serves one file: names_ builds up during Run, and the source, environment and error list are
// held by reference, so they must outlive the parser.
class Parser {
 public:
  Parser(const std::string& source, const ParseEnvironment& env, std::vector<std::string>& errors)
      : source_(source), env_(env), errors_(errors), errorsBefore_(errors.size()) {}

  std::optional<ObjectFile> Run(const Value& root) {
    ObjectFile file;
    file.source = source_;
    std::vector<ParentKey> parents;
    for (const auto& [key, value] : root.entries) {
      if (key != "object") {
        Error(value.line, fmt::format("unknown top-level key '{}' (a file holds [[object]] tables)", key));
        continue;
      }
      if (value.kind != Value::Kind::Array) {
        Error(value.line, "'object' must be an array of tables: write [[object]]");
        continue;
      }
      for (const Value& item : value.items) {
        std::string parent;
        if (auto object = ParseObject(item, &parent, 0)) {
          if (!parent.empty()) {
            // The size before the push is the index this object is about to get. Refused objects
            // are not stored and do not count: if the second of three tables is bad, the third
            // gets index 1. The 'parent' key exists here, since the parent name was filled from
            // it.
            parents.push_back({file.objects.size(), parent, item.Find("parent")->line});
          }
          file.objects.push_back(std::move(*object));
        }
      }
    }
    Reparent(file, parents);
    // Counted after 'parent' moves: an object placed under the root is not a second root.
    if (env_.isTemplate && !Failed() && file.objects.size() != 1) {
      Error(file.objects.size() > 1 ? file.objects[1].line : 1,
            fmt::format("a template holds exactly one top-level object (its root), found {}",
                        file.objects.size()));
    }
    if (Failed()) return std::nullopt;
    // Names are gathered from the whole file before the first setting is tried, so a setting may
    // refer to an object written further down.
    for (const ObjectDesc& o : file.objects) CollectNames(o);
    for (const ObjectDesc& o : file.objects) CheckSettings(o);
    if (Failed()) return std::nullopt;
    return file;
  }

 private:
  struct ParentKey {
    std::size_t index;  // of the top-level object
    std::string name;
    int line;           // of its 'parent' key
  };

  // Problems of this file (the list may already hold others).
  bool Failed() const { return errors_.size() != errorsBefore_; }

  void Error(int line, const std::string& message) {
    errors_.push_back(fmt::format("{}:{}: {}", source_, line, message));
  }

  // Three numbers, each finite as a float; otherwise the reason.
  static ReflectResult Vector3(const Value& v, Vec3& out) {
    // An empty result means success. After a failure out may be partly filled, so the caller uses
    // it only when no problem came back.
    if (v.kind != Value::Kind::Array || v.items.size() != 3) return "must be an array of 3 numbers";
    for (int i = 0; i < 3; ++i) {
      const Value& item = v.items[static_cast<std::size_t>(i)];
      if (!item.IsNumber()) return "must be an array of 3 numbers";
      if (auto error = StoreFinite(item.AsNumber(), out[i])) {
        return fmt::format("element {}: {}", i, *error);
      }
    }
    return std::nullopt;
  }

  std::optional<int> Layer(const Value& v, const std::string& objectName) {
    if (v.kind == Value::Kind::Int) {
      if (v.integer >= 0 && v.integer < 32) return static_cast<int>(v.integer);
      Error(v.line, fmt::format("object '{}': layer {} is outside 0..31", objectName, v.integer));
      return std::nullopt;
    }
    if (v.kind == Value::Kind::String) {
      // The layer number is the position in the list: with names "Default" and "Water", "Water"
      // gives 1. If a name occurs twice, the first one counts.
      auto it = std::find(env_.layerNames.begin(), env_.layerNames.end(), v.text);
      if (it != env_.layerNames.end()) return static_cast<int>(it - env_.layerNames.begin());
      Error(v.line, fmt::format("object '{}': unknown layer '{}'", objectName, v.text));
      return std::nullopt;
    }
    Error(v.line, fmt::format("object '{}': layer must be a layer name or number", objectName));
    return std::nullopt;
  }

  // `depth` counts the objects around this one in the file (0 for a top-level object).
  std::optional<ObjectDesc> ParseObject(const Value& table, std::string* parentOut, int depth) {
    if (table.kind != Value::Kind::Table) {
      Error(table.line, "an object must be a table");
      return std::nullopt;
    }
    ObjectDesc o;
    o.line = table.line;
    // Compared at the end, so that an error in this object, its components or its nested children
    // drops the whole object, while the remaining keys are still checked and reported.
    const std::size_t errorsBefore = errors_.size();
    // The name and template are read before the other keys, whatever their order in the table,
    // because the messages below need a label and the name may come from the template.
    if (const Value* name = table.Find("name")) {
      if (name->kind == Value::Kind::String && !name->text.empty()) {
        o.name = name->text;
      } else {
        Error(name->line, "'name' must be a non-empty string");
      }
    }
    if (const Value* path = table.Find("template")) {
      if (path->kind != Value::Kind::String || path->text.empty()) {
        Error(path->line, "'template' must be a resource path such as \"Drones/HX4\"");
      } else {
        o.templatePath = path->text;
        std::string error;
        // For a template inside a template this call reads the inner file while the outer one is
        // still being parsed, which is how loops and too deep nesting are noticed.
        const ObjectFile* tpl = env_.loadTemplate ? env_.loadTemplate(path->text, error) : nullptr;
        if (!tpl) {
          Error(path->line, fmt::format("template '{}': {}", path->text,
                                        error.empty() ? "not found" : error));
        } else if (o.name.empty() && !tpl->objects.empty()) {
          // An instance without a name takes that of the template's root: an unnamed instance of a
          // template whose root is "HX4" is called "HX4".
          o.name = tpl->objects.front().name;
        }
      }
    }
    // A bad 'name' value or a failed template has already been reported, so the missing name is
    // not reported on top of it.
    if (o.name.empty() && !table.Find("name") && o.templatePath.empty()) {
      Error(table.line, "object without a 'name'");
    }
    const std::string label = o.name.empty() ? std::string("(unnamed)") : o.name;

    for (const auto& [key, value] : table.entries) {
      if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys)) {
        Error(value.line, fmt::format("object '{}': unknown key '{}' (known: name, tag, layer, "
                                      "active, position, rotation, scale, parent, template, "
                                      "component, child)",
                                      label, key));
      } else if (key == "tag") {
        if (value.kind == Value::Kind::String) {
          o.tag = value.text;
        } else {
          Error(value.line, fmt::format("object '{}': 'tag' must be a string", label));
        }
      } else if (key == "layer") {
        o.layer = Layer(value, label);
      } else if (key == "active") {
        if (value.kind == Value::Kind::Bool) {
          o.active = value.boolean;
        } else {
          Error(value.line, fmt::format("object '{}': 'active' must be true or false", label));
        }
      } else if (key == "position" || key == "rotation" || key == "scale") {
        Vec3 v{0.0f};
        if (auto problem = Vector3(value, v)) {
          Error(value.line, fmt::format("object '{}': '{}' {}", label, key, *problem));
        } else if (key == "position") {
          o.position = v;
        } else if (key == "rotation") {
          o.rotation = v;
        } else {
          o.scale = v;
        }
      } else if (key == "parent") {
        // Nested children are parsed with a null parentOut, which is what marks the key as
        // misplaced for them.
        if (!parentOut) {
          Error(value.line, fmt::format("object '{}': 'parent' is for top-level objects; nested "
                                        "children already have one",
                                        label));
        } else if (value.kind != Value::Kind::String || value.text.empty()) {
          Error(value.line, fmt::format("object '{}': 'parent' must be an object name", label));
        } else {
          *parentOut = value.text;
        }
      } else if (key == "component") {
        if (value.kind != Value::Kind::Array) {
          Error(value.line, fmt::format("object '{}': write components as [[object.component]]", label));
          continue;
        }
        for (const Value& c : value.items) {
          if (auto component = ParseComponent(c, label)) o.components.push_back(std::move(*component));
        }
      } else if (key == "child") {
        if (value.kind != Value::Kind::Array) {
          Error(value.line, fmt::format("object '{}': write children as [[object.child]]", label));
          continue;
        }
        // Tested before descending, so the recursion itself is bounded, not just the result. An
        // object at depth kMaxChildNesting may not have a 'child' key.
        if (depth + 1 > kMaxChildNesting) {
          Error(value.line, fmt::format("object '{}': children nest more than {} levels deep",
                                        label, kMaxChildNesting));
          continue;
        }
        for (const Value& c : value.items) {
          if (auto child = ParseObject(c, nullptr, depth + 1)) o.children.push_back(std::move(*child));
        }
      }
    }
    if (errors_.size() != errorsBefore) return std::nullopt;
    return o;
  }

  std::optional<ComponentDesc> ParseComponent(const Value& table, const std::string& objectName) {
    if (table.kind != Value::Kind::Table) {
      Error(table.line, fmt::format("object '{}': a component must be a table", objectName));
      return std::nullopt;
    }
    ComponentDesc c;
    c.line = table.line;
    const Value* type = table.Find("type");
    if (!type || type->kind != Value::Kind::String) {
      Error(type ? type->line : table.line,
            fmt::format("object '{}': component without a 'type'", objectName));
      return std::nullopt;
    }
    c.type = TypeRegistry::Global().Find(type->text);
    if (!c.type) {
      Error(type->line, fmt::format("object '{}': unknown component type '{}'", objectName, type->text));
      return std::nullopt;
    }
    // CheckSettings calls create without testing it, so a type that lacks it must be refused here.
    if (!c.type->create) {
      Error(type->line, fmt::format("object '{}': component type '{}' cannot be created from a file",
                                    objectName, type->text));
      return std::nullopt;
    }
    // Bad keys are noted and the loop goes on, so one pass reports them all; the component is
    // dropped afterwards.
    bool ok = true;
    for (const auto& [key, value] : table.entries) {
      if (key == "type") continue;
      if (key == "enabled") {
        if (value.kind == Value::Kind::Bool) {
          c.enabled = value.boolean;
        } else {
          Error(value.line, fmt::format("object '{}', {}: 'enabled' must be true or false",
                                        objectName, c.type->name));
          ok = false;
        }
        continue;
      }
      const FieldInfo* field = c.type->FindField(key);
      if (!field || !field->settable) {
        Error(value.line, fmt::format("object '{}': {} has no setting '{}'{}", objectName,
                                      c.type->name, key, KnownSettings(*c.type)));
        ok = false;
        continue;
      }
      // The value is kept as read, with its line. Whether it suits the field is tested later by
      // CheckSettings, when the object names are known.
      c.settings.push_back({key, value});
    }
    if (!ok) return std::nullopt;
    return c;
  }

  static std::string KnownSettings(const TypeInfo& type) {
    std::string list;
    // Walks from the type up through its bases, so its own settings are listed before inherited
    // ones.
    for (const TypeInfo* t = &type; t; t = t->base()) {
      for (const FieldInfo& f : t->fields) {
        if (f.settable) list += (list.empty() ? "" : ", ") + f.name;
      }
    }
    return list.empty() ? " (it has no settings)" : " (settings: " + list + ")";
  }

  struct Found {
    ObjectDesc* object = nullptr;
    int depth = 0;  // 0 for a top-level object
  };

  // Depth-first in file order, without recursion: 'parent' keys can chain any number of objects.
  static Found FindByName(std::vector<ObjectDesc>& objects, const std::string& name) {
    // Two parallel stacks replace the call stack: a list with its depth, and the index of the next
    // object to visit in that list. Among objects of the same name the first one met is returned.
    // The pointer is good only until the vector holding the object changes.
    std::vector<std::pair<std::vector<ObjectDesc>*, int>> lists{{&objects, 0}};
    std::vector<std::size_t> next{0};
    while (!lists.empty()) {
      auto& [list, depth] = lists.back();
      std::size_t& index = next.back();
      if (index == list->size()) {
        lists.pop_back();
        next.pop_back();
        continue;
      }
      ObjectDesc& o = (*list)[index++];
      if (o.name == name) return {&o, depth};
      // The index has been advanced and the depth copied before the stacks grow, because growing
      // may move their elements and leave list, depth and index dangling. The object o lives in
      // the file's own vectors and is not affected.
      const int childDepth = depth + 1;
      lists.emplace_back(&o.children, childDepth);
      next.push_back(0);
    }
    return {};
  }

  // Levels of children written inside `o` (already bounded when they were read).
  static int ChildLevels(const ObjectDesc& o) {
    // An object without children gives 0; one with a child that has a child of its own gives 2.
    int levels = 0;
    for (const ObjectDesc& child : o.children) levels = std::max(levels, 1 + ChildLevels(child));
    return levels;
  }

  // Moves top-level objects with a 'parent' under that parent, in file order.
  void Reparent(ObjectFile& file, const std::vector<ParentKey>& parents) {
    if (parents.empty()) return;
    // Maps each top-level index to its 'parent' key, null for objects that stay roots. The objects
    // are then moved out of the file into roots and moving, so the indexes are of no use after the
    // split.
    std::vector<const ParentKey*> parentOf(file.objects.size(), nullptr);
    for (const ParentKey& p : parents) parentOf[p.index] = &p;
    std::vector<ObjectDesc> roots;
    std::vector<std::pair<ObjectDesc, const ParentKey*>> moving;
    for (std::size_t i = 0; i < file.objects.size(); ++i) {
      if (!parentOf[i]) {
        roots.push_back(std::move(file.objects[i]));
      } else {
        moving.emplace_back(std::move(file.objects[i]), parentOf[i]);
      }
    }
    // Attach in rounds, so an object may name a parent that is itself moved later in the file.
    std::set<std::string> refused;  // too deep; what hangs below them goes without more messages
    bool progress = true;
    // Take C under B and B under A, written in the order C, B, A. In the first round C waits, as B
    // is not attached yet, and B goes under A; in the second C goes under B. A round that attaches
    // nothing ends the loop, so a cycle cannot keep it running.
    while (!moving.empty() && progress) {
      progress = false;
      for (auto it = moving.begin(); it != moving.end();) {
        const Found parent = FindByName(roots, it->second->name);
        // The object lands one level below its parent and brings its own levels along: under a
        // parent at depth 2, an object with one level of children reaches depth 4. ChildLevels
        // recurses, and this limit also keeps that recursion bounded.
        if (parent.object && parent.depth + 1 + ChildLevels(it->first) > kMaxChildNesting) {
          Error(it->second->line,
                fmt::format("object '{}': children nest more than {} levels deep under '{}'",
                            it->first.name, kMaxChildNesting, it->second->name));
          refused.insert(it->first.name);
          it = moving.erase(it);
        } else if (parent.object) {
          parent.object->children.push_back(std::move(it->first));
          it = moving.erase(it);
          progress = true;
        } else {
          ++it;
        }
      }
    }
    // Repeats because a child may stand before its parent in the list. With X refused, Y under X
    // and Z under Y, listed as Z, Y, the first pass removes Y and the second removes Z.
    for (bool more = !refused.empty(); more;) {
      more = false;
      for (auto it = moving.begin(); it != moving.end();) {
        if (refused.count(it->second->name)) {
          refused.insert(it->first.name);
          it = moving.erase(it);
          more = true;
        } else {
          ++it;
        }
      }
    }
    for (auto& entry : moving) {
      const ObjectDesc& object = entry.first;
      const std::string& parentName = entry.second->name;
      const bool exists = std::any_of(moving.begin(), moving.end(), [&](const auto& m) {
        return m.first.name == parentName;
      });
      Error(entry.second->line,
            exists ? fmt::format("object '{}': its parents form a cycle through '{}'", object.name,
                                 parentName)
                   : fmt::format("object '{}': parent '{}' is not an object of this file",
                                 object.name, parentName));
    }
    // Objects that found no place are left out of the result. Dropping one goes with at least one
    // error, so Run then refuses the file.
    file.objects = std::move(roots);
  }

  // For an instance, the names of the children inside its template are added, but not that of the
  // template's root, whose place the instance takes. An instance "Player" of a template with root
  // "HX4" and child "Cam Loc" adds "Player" and "Cam Loc". A load error is ignored here, since
  // ParseObject has already loaded the same template.
  void CollectNames(const ObjectDesc& o) {
    names_.insert(o.name);
    if (!o.templatePath.empty() && env_.loadTemplate) {
      std::string error;
      if (const ObjectFile* tpl = env_.loadTemplate(o.templatePath, error)) {
        for (const ObjectDesc& t : tpl->objects) {
          for (const ObjectDesc& child : t.children) CollectNames(child);
        }
      }
    }
    for (const ObjectDesc& child : o.children) CollectNames(child);
  }

  // Answers the questions a field asks while a value is assigned, without live objects: references
  // are compared with the collected names, and the callback that would receive the object is not
  // called.
  class DryRun final : public LoadContext {
   public:
    DryRun(Parser& parser) : parser_(parser) {}
    bool dryRun() const override { return true; }
    std::optional<std::string> ReferObject(std::string_view name,
                                           std::function<void(SceneObject*)>) override {
      // In a template, references are accepted without a lookup.
      if (parser_.env_.isTemplate) return std::nullopt;
      std::string_view rest = name;
      // The parts of a path are looked up one by one: "Rig/Cam Loc" needs both "Rig" and "Cam Loc"
      // among the names. An empty name skips the loop and is accepted.
      while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string part(rest.substr(0, slash));
        if (!parser_.names_.count(part)) {
          return fmt::format("refers to '{}', which is not an object of this scene", name);
        }
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
      }
      return std::nullopt;
    }
    std::optional<std::string> CheckTemplate(std::string_view path) override {
      // Preferred over loadTemplate when set, because a template may name itself as something to
      // spawn, which loading would refuse as a loop.
      if (parser_.env_.checkTemplate) return parser_.env_.checkTemplate(path);
      std::string error;
      if (parser_.env_.loadTemplate && parser_.env_.loadTemplate(path, error)) return std::nullopt;
      return fmt::format("template '{}': {}", path, error.empty() ? "not found" : error);
    }
    std::shared_ptr<Asset> LoadAsset(std::string_view kind, std::string_view name,
                                     std::string& error) override {
      if (!parser_.env_.loadAsset) {
        error = fmt::format("no {} named '{}'", kind, name);
        return nullptr;
      }
      return parser_.env_.loadAsset(kind, name, error);
    }

   private:
    Parser& parser_;
  };

  void CheckSettings(const ObjectDesc& o) {
    DryRun context(*this);
    for (const ComponentDesc& c : o.components) {
      // Assigning to a throwaway component applies the field's own conversion and checks, so the
      // file is tested by the code that knows the setting. It is destroyed before the next
      // component is tried.
      std::unique_ptr<Component> scratch = c.type->create();
      for (const SettingDesc& s : c.settings) {
        // Not null: ParseComponent stored only keys for which this same lookup found a settable
        // field.
        const FieldInfo* field = c.type->FindField(s.name);
        if (auto error = field->assign(*scratch, s.value, context)) {
          Error(s.value.line, fmt::format("object '{}', {}.{}: {}", o.name, c.type->name, s.name, *error));
        }
      }
    }
    for (const ObjectDesc& child : o.children) CheckSettings(child);
  }

  const std::string& source_;
  const ParseEnvironment& env_;
  std::vector<std::string>& errors_;
  // Errors already in the caller's list when parsing began; Failed compares against this count, so
  // they do not make this file fail.
  const std::size_t errorsBefore_;
  std::set<std::string> names_;
};

}  // namespace

std::optional<ObjectFile> ParseObjectFile(const Value& root, const std::string& source,
                                          const ParseEnvironment& environment,
                                          std::vector<std::string>& errors) {
  // A fresh parser for each call keeps the names of one file out of the next, also when reading a
  // template starts another parse inside this one.
  Parser parser(source, environment, errors);
  return parser.Run(root);
}

}  // namespace engine
