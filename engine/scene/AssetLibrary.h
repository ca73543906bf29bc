#pragma once
// The engine's assets by kind and name, made once and shared: from
// <root>/<kind's folder>/<name>.toml where such a file exists (roots searched in order), else as
// a built-in of the kind.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class AssetLibrary final : public AssetLoader {
 public:
  void SetContentRoots(std::vector<std::filesystem::path> roots);
  using AssetLoader::Load;
  std::shared_ptr<Asset> Load(std::string_view kind, std::string_view name,
                              std::string& error) override;
  // Adds a made-by-code asset under its name (for example a texture drawn at start-up).
  void Add(std::string_view kind, std::shared_ptr<Asset> asset);
  // Drops everything made so far (content changed on disk).
  void Forget();
  std::size_t loadedCount() const { return assets_.size(); }

 private:
  using Key = std::pair<std::string, std::string>;
  std::vector<std::filesystem::path> roots_;
  std::map<Key, std::shared_ptr<Asset>> assets_;
  std::map<Key, std::string> failures_;
  std::vector<Key> loading_;
};

}  // namespace engine
