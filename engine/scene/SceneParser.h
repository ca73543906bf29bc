#pragma once
// Turns the Value tree of a scene or template file into an ObjectFile, checking everything that
// can be checked before objects exist: keys, component types, setting names, value types,
// references to objects and templates. Every problem is reported as "FILE:LINE: problem".

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/scene/SceneDescription.h"

namespace engine {

// Children written inside children ([[object.child.child]]) may go this many levels deep.
inline constexpr int kMaxChildNesting = 64;

struct ParseEnvironment {
  // Layer names by number (index); a layer may be given by name or number.
  std::vector<std::string> layerNames;
  // Loads (and checks) a template by resource path; nullptr with `error` set when it cannot.
  std::function<const ObjectFile*(std::string_view path, std::string& error)> loadTemplate;
  // Checks a template named in a setting; error text when there is none. Unlike an instance, a
  // setting may name a template that is still being read (one that spawns copies of itself).
  // When empty, loadTemplate decides.
  std::function<std::optional<std::string>(std::string_view path)> checkTemplate;
  // Loads an asset by kind and name ("clip", "Whoosh"); nullptr with `error` set when none.
  std::function<std::shared_ptr<Asset>(std::string_view kind, std::string_view name, std::string& error)>
      loadAsset;
  // Templates may refer to objects outside themselves (resolved when instanced); scenes may not.
  bool isTemplate = false;
};

std::optional<ObjectFile> ParseObjectFile(const Value& root, const std::string& source,
                                          const ParseEnvironment& environment,
                                          std::vector<std::string>& errors);

}  // namespace engine
