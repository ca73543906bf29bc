#pragma once
// A refused purchase shows on its price: the label takes a message and turns red until the
// menu next refreshes it, as well as the refusal sound playing.

#include <optional>
#include <string>

#include "engine/core/Maths.h"

namespace engine {
class Text;
}

namespace game {

class RefusalFlash {
 public:
  void Show(engine::Text* label, std::string message);
  // Gives the label its own colour back (the caller then sets its usual text).
  void End(engine::Text* label);
  bool showing() const { return saved_.has_value(); }

 private:
  std::optional<engine::Colour> saved_;
};

}  // namespace game
