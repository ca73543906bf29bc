/*
 * Recolours a price label for a refused purchase and restores its former colour later.
 */
#include "game/menus/RefusalFlash.h"

#include "engine/ui/Text.h"
#include "game/menus/MenuText.h"

namespace game {

void RefusalFlash::Show(engine::Text* label, std::string message) {
  if (!label) return;
  // Saved only once: a second refusal would otherwise store the red as the label's own colour.
  if (!saved_) saved_ = label->colour;
  label->SetText(std::move(message));
  label->colour = engine::Colour{kRefusedColour[0], kRefusedColour[1], kRefusedColour[2], kRefusedColour[3]};
}

void RefusalFlash::End(engine::Text* label) {
  if (label && saved_) label->colour = *saved_;
  saved_.reset();
}

}  // namespace game
