#pragma once
// Erases the whole preference store when its scene starts: credits, owned drones, unlocked
// levels, results, options and key bindings all go back to their defaults. It lives in a scene
// of its own, reached only with --scene, so no player erases their progress by accident.

#include "engine/core/Component.h"

namespace game {

class ClearVault : public engine::Behaviour {
 public:
  void OnStart() override;
};

}  // namespace game
