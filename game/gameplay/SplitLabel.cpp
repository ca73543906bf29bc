/*
 * Shows a time difference on the object's Text: Show takes wording and side from one Split, so
 * text and colour agree, then restarts ClearLater, which waits and calls Clear.
 */
#include "game/gameplay/SplitLabel.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GhostRun.h"

namespace game {

using namespace engine;

// Show starts and stops ClearLater by this registered name, so the strings must stay the same.
REGISTER_BEHAVIOUR(SplitLabel)
    .Setting("behindColour", &SplitLabel::behindColour)
    .Setting("aheadColour", &SplitLabel::aheadColour)
    .Setting("levelColour", &SplitLabel::levelColour)
    .Setting("caption", &SplitLabel::caption)
    .Setting("showSeconds", &SplitLabel::showSeconds)
    .Operation("Show", &SplitLabel::Show)
    .Operation("Clear", &SplitLabel::Clear)
    .Sequence("ClearLater", &SplitLabel::ClearLater);

void SplitLabel::Show(double seconds) {
  Text* text = object().GetComponent<Text>();
  if (!text) return;
  const Split split = MakeSplit(seconds);
  text->SetText(caption + split.text);
  switch (split.side) {
    case Split::Side::Behind:
      text->colour = behindColour;
      break;
    case Split::Side::Ahead:
      text->colour = aheadColour;
      break;
    case Split::Side::Level:
      text->colour = levelColour;
      break;
  }
  // A new split restarts the wait, so each shows its full time.
  StopSequence("ClearLater");
  // At 0 or below no wait is started, and the text stays until the next Show or Clear.
  if (showSeconds > 0.0f) StartSequence("ClearLater");
}

// Empties the caption too; the colour stays until the next Show.
void SplitLabel::Clear() {
  if (Text* text = object().GetComponent<Text>()) text->SetText("");
}

Sequence SplitLabel::ClearLater() {
  co_await WaitSeconds(showSeconds);
  Clear();
}

}  // namespace game
