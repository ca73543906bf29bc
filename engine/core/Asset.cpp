/*
 * Holds the asset kinds by id; registration at static initialisation is safe in any order because
 * Global builds the registry on first use.
 */
#include "engine/core/Asset.h"

namespace engine {

AssetKindRegistry& AssetKindRegistry::Global() {
  static AssetKindRegistry registry;
  return registry;
}

bool AssetKindRegistry::Add(AssetKind kind) {
  // Copied first, as `kind` is moved from below. A repeated id replaces the earlier kind.
  std::string id = kind.kind;
  kinds_[std::move(id)] = std::move(kind);
  return true;
}

const AssetKind* AssetKindRegistry::Find(std::string_view kind) const {
  auto it = kinds_.find(std::string(kind));
  return it == kinds_.end() ? nullptr : &it->second;
}

}  // namespace engine
