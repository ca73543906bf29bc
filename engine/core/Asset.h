#pragma once
// Assets: meshes, textures, materials, sound clips, fonts, animation clips, mixers. Every asset
// is made by our own code — from a small data file (content/<folder>/<name>.toml) that names a
// generator and its parameters, or as a built-in of its kind (the primitive meshes). Assets are
// shared: everything that names the same asset gets the same object.
//
// A module registers each kind it provides once, with REGISTER_ASSET_KIND; scene settings of
// type std::shared_ptr<T> (T an Asset with a kAssetKind) then take an asset name.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Value.h"

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

// Loads assets by kind and name (the engine's asset library implements it).
class AssetLoader {
 public:
  virtual ~AssetLoader() = default;
  // nullptr with `error` set when there is no such asset or it cannot be made.
  virtual std::shared_ptr<Asset> Load(std::string_view kind, std::string_view name,
                                      std::string& error) = 0;

  template <class T>
  std::shared_ptr<T> Load(std::string_view name, std::string& error) {
    std::shared_ptr<Asset> asset = Load(T::kAssetKind, name, error);
    auto typed = std::dynamic_pointer_cast<T>(asset);
    if (asset && !typed) error = "an asset of another type has that name";
    return typed;
  }
};

struct AssetRequest {
  std::string_view name;
  const Value* data = nullptr;  // the data file's table, or nullptr when there is no file
  std::string_view source;      // the data file, for messages
  AssetLoader& loader;          // for assets this one is made of (a material's texture)
  std::string& error;           // set when returning nullptr
};

struct AssetKind {
  std::string kind;    // "mesh", "texture", "material", "clip", "font", "animation", "mixer"
  std::string folder;  // under each content root: "meshes", "textures", ...
  std::function<std::shared_ptr<Asset>(const AssetRequest&)> make;
};

class AssetKindRegistry {
 public:
  static AssetKindRegistry& Global();
  bool Add(AssetKind kind);
  const AssetKind* Find(std::string_view kind) const;

 private:
  std::unordered_map<std::string, AssetKind> kinds_;
};

}  // namespace engine

#define REGISTER_ASSET_KIND(id, folder, make)                                       \
  [[maybe_unused]] static const bool ENGINE_ASSET_CONCAT(engineAssetKind_, __LINE__) = \
      ::engine::AssetKindRegistry::Global().Add(::engine::AssetKind{id, folder, make})
#define ENGINE_ASSET_CONCAT_INNER(a, b) a##b
#define ENGINE_ASSET_CONCAT(a, b) ENGINE_ASSET_CONCAT_INNER(a, b)
