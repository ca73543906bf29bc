/*
 * Finds assets by kind and name, builds them from TOML files under the content roots, and
 * remembers successes and failures alike. Load hands the library itself to the kind's make
 * function, so making one asset can load others, with loading_ holding the chain in progress.
 */
#include "engine/scene/AssetLibrary.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/scene/ResourceNames.h"
#include "engine/scene/TomlReader.h"

namespace engine {

void AssetLibrary::SetContentRoots(std::vector<std::filesystem::path> roots) {
  roots_ = std::move(roots);
  Forget();
}

void AssetLibrary::Forget() {
  assets_.clear();
  failures_.clear();
}

// Replaces an asset of the same kind and name. Load looks here before the failures, so an added
// asset also overrides a remembered failure.
void AssetLibrary::Add(std::string_view kind, std::shared_ptr<Asset> asset) {
  if (!asset) return;
  assets_[{std::string(kind), asset->name()}] = std::move(asset);
}

std::shared_ptr<Asset> AssetLibrary::Load(std::string_view kind, std::string_view name,
                                          std::string& error) {
  const Key key{std::string(kind), std::string(name)};
  if (auto it = assets_.find(key); it != assets_.end()) return it->second;
  if (auto it = failures_.find(key); it != failures_.end()) {
    error = it->second;
    return nullptr;
  }
  const AssetKind* assetKind = AssetKindRegistry::Global().Find(kind);
  if (!assetKind) {
    error = fmt::format("there is no asset kind '{}'", kind);
    return nullptr;
  }
  if (!IsSafeResourceName(name)) {
    error = fmt::format("'{}' is not a valid {} name", name, kind);
    return nullptr;
  }
  // Catches cycles: if a needs b and b needs a, the second request for a stops here instead of
  // recursing without end.
  if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
    error = fmt::format("{} '{}' is made of itself", kind, name);
    return nullptr;
  }

  std::optional<Value> data;
  std::string source;
  // The first root that has the file wins; a file that cannot be read ends the search.
  for (const auto& root : roots_) {
    const std::filesystem::path file = root / assetKind->folder / (std::string(name) + ".toml");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    source = file.string();
    data = ReadTomlFile(file, error);
    if (!data) {
      failures_[key] = error;
      return nullptr;
    }
    break;
  }

  loading_.push_back(key);
  std::string problem;
  // Without a file the data is null and make still runs, so it decides whether the name alone is
  // enough.
  AssetRequest request{name, data ? &*data : nullptr, source, *this, problem};
  std::shared_ptr<Asset> asset = assetKind->make(request);
  loading_.pop_back();
  if (!asset) {
    error = problem.empty() ? fmt::format("no {} named '{}'", kind, name) : problem;
    failures_[key] = error;
    return nullptr;
  }
  asset->SetName(std::string(name));
  assets_[key] = asset;
  return asset;
}

}  // namespace engine
