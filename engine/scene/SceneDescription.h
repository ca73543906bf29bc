#pragma once
// Scenes and templates as read from their files and checked, before anything is created.
//
// File format (TOML), the same for scenes and templates (a template has exactly one top-level
// object, its root):
//
//   [[object]]
//   name = "Chase Camera"
//   tag = "MainCamera"            # optional
//   layer = "Ignore Raycast"      # optional: a layer name or number
//   active = true                 # optional
//   position = [0, 12, -8]        # optional, relative to the parent
//   rotation = [10, 0, 0]         # optional, Euler angles in degrees
//   scale = [1, 1, 1]             # optional
//   parent = "Rig"                # optional: another object of the same file, by name
//   template = "Drones/HX4"       # optional: an instance of a template, overridden by the above
//     [[object.component]]
//     type = "ChaseCam"
//     enabled = true              # optional
//     Target = "Drone"            # settings by name
//     [[object.child]]            # children may also be nested
//     name = "Cam Loc"

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/core/Value.h"

namespace engine {

class TypeInfo;

struct SettingDesc {
  std::string name;
  Value value;
};

struct ComponentDesc {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<SettingDesc> settings;
  int line = 0;
};

struct ObjectDesc {
  std::string name;
  int line = 0;
  std::optional<std::string> tag;
  std::optional<int> layer;
  std::optional<bool> active;
  std::optional<Vec3> position;
  std::optional<Vec3> rotation;
  std::optional<Vec3> scale;
  std::string templatePath;  // empty: a plain object
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
};

// A checked scene or template file.
struct ObjectFile {
  std::string source;  // the file, for messages
  std::vector<ObjectDesc> objects;
};

}  // namespace engine
