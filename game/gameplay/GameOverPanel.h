#pragma once
// The summary panel of an arcade game: filled from the arcade's own records (the keys without a
// mode number) the first time the panel is shown.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

class GameOverPanel : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> summaryLabel;

  void OnStart() override;
};

}  // namespace game
