/*
 * Expands the {Action} marks of a help text into key or pad button labels in one pass from left to
 * right, and writes the result to the label each time the component is enabled. Fill needs only
 * the preferences and the format, so it can be used without a component.
 */
#include "game/core/BoundKeysText.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/input/KeyCodes.h"
#include "engine/ui/Text.h"
#include "game/core/KeyManager.h"
#include "game/core/PadButtons.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(BoundKeysText).Setting("format", &BoundKeysText::format);

std::string BoundKeysText::Fill(const PrefStore& prefs, const std::string& format,
                                std::string* unknown) {
  std::string out;
  std::size_t at = 0;
  while (at < format.size()) {
    const std::size_t open = format.find('{', at);
    // With no opening brace close becomes npos too, so one test ends the loop for both a missing
    // and an unclosed brace.
    const std::size_t close = open == std::string::npos ? open : format.find('}', open);
    if (close == std::string::npos) break;
    out.append(format, at, open - at);
    // In "Camera: {Camera}" open is 8 and close 15, which leaves the 6 characters between them.
    // The view points into format and is used only within this pass.
    const std::string_view action(format.data() + open + 1, close - open - 1);
    const auto* known = std::find(std::begin(KeyManager::kActions), std::end(KeyManager::kActions), action);
    const auto* pad = std::find(std::begin(kPadActions), std::end(kPadActions), action);
    // A name found in both lists is taken as a key action.
    if (known != std::end(KeyManager::kActions)) {
      out += KeyLabel(KeyManager::GetKey(prefs, action));
    } else if (pad != std::end(kPadActions)) {
      out += KeyLabel(GetPadButton(prefs, action));
    } else {
      out.append(format, open, close - open + 1);
      if (unknown) {
        if (!unknown->empty()) *unknown += ", ";
        *unknown += std::string(action);
      }
    }
    at = close + 1;
  }
  // Adds the text after the last pair, including a brace that was never closed; nothing if the
  // pair ended the text.
  out.append(format, std::min(at, format.size()), std::string::npos);
  return out;
}

void BoundKeysText::OnEnable() {
  std::string unknown;
  const std::string text = Fill(prefs(), format, &unknown);
  if (!unknown.empty()) {
    log().Warning("key help on '" + object().name() + "': no action named " + unknown);
  }
  if (auto* label = object().GetComponent<Text>()) label->SetText(text);
}

}  // namespace game
