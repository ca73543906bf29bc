#pragma once
// Values the animation code hands to setting traits and fields: plain numbers, colours and text,
// never object references or asset names.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"

namespace engine {

class PlainValueContext final : public LoadContext {
 public:
  bool dryRun() const override { return false; }
  std::optional<std::string> ReferObject(std::string_view,
                                         std::function<void(SceneObject*)>) override {
    return "an animated value cannot refer to an object";
  }
  std::optional<std::string> CheckTemplate(std::string_view) override {
    return "an animated value cannot name a template";
  }
  std::shared_ptr<Asset> LoadAsset(std::string_view, std::string_view,
                                   std::string& error) override {
    error = "an animated value cannot name an asset";
    return nullptr;
  }
};

}  // namespace engine
