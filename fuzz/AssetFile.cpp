// Any bytes as the data file of one asset kind (DRONE_FUZZ_ASSET_KIND): read as TOML, then made
// by the kind's maker, which builds the asset or refuses the file with a message.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/TomlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<engine::Value> root = engine::ParseToml(text, "fuzz.toml", error);
  if (!root) return 0;
  const engine::AssetKind* kind = engine::AssetKindRegistry::Global().Find(DRONE_FUZZ_ASSET_KIND);
  if (!kind) {
    std::fprintf(stderr, "no asset kind \"%s\" is registered\n", DRONE_FUZZ_ASSET_KIND);
    std::abort();
  }
  // Assets this one names (a material's texture) come from the game's content.
  engine::AssetLibrary library;
  library.SetContentRoots({DRONE_CONTENT_DIR});
  const engine::AssetRequest request{"Fuzz", &*root, "fuzz.toml", library, error};
  const std::shared_ptr<engine::Asset> asset = kind->make(request);
  if (!asset && error.empty()) {
    std::fprintf(stderr, "a refused %s file gave no message\n", DRONE_FUZZ_ASSET_KIND);
    std::abort();
  }
  return 0;
}
