#pragma once
// A text that names keys, such as a help panel: `format` with {Action} where the key bound to
// that action goes, or the pad button for a pad action ("Camera: {Camera} / {PadCamera}"). Filled whenever the text is shown, so it
// follows a binding changed since the scene loaded.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class PrefStore;
}

namespace game {

class BoundKeysText : public engine::Behaviour {
 public:
  std::string format;

  // `format` with each {Action} replaced by the label of its key. A brace pair that names no
  // action is kept as it is and reported in `unknown` (when given).
  static std::string Fill(const engine::PrefStore& prefs, const std::string& format,
                          std::string* unknown = nullptr);

  void OnEnable() override;
};

}  // namespace game
