/*
 * Empties the preference store at scene start and logs how many entries it held.
 */
#include "game/devtools/ClearVault.h"

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/prefs/PrefStore.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(ClearVault);

void ClearVault::OnStart() {
  // Counted first, since the erase leaves nothing to count.
  const std::size_t count = prefs().Entries().size();
  prefs().DeleteAll();
  log().Format("saved state cleared ({} keys erased)", count);
}

}  // namespace game
