#include "game/adverts/WatchNotice.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(WatchNotice)
    .Setting("button", &WatchNotice::button)
    .Setting("label", &WatchNotice::label)
    .Setting("waitingText", &WatchNotice::waitingText);

// Listening from the moment the panel shows: the press may come before the first frame.
void WatchNotice::OnEnable() {
  if (Button* watch = button.get(); watch && listener_ == 0) {
    listener_ = watch->AddClickListener([this] { SetWaiting(true); });
  }
  SetWaiting(false);
}

void WatchNotice::OnFrame() {
  // The advert is up: the wait is over.
  if (waiting_ && FindWithTag("Advert")) SetWaiting(false);
}

void WatchNotice::OnDisable() {
  if (Button* watch = button.get(); watch && listener_ != 0) watch->RemoveClickListener(listener_);
  listener_ = 0;
  SetWaiting(false);
}

void WatchNotice::SetWaiting(bool waiting) {
  waiting_ = waiting;
  if (Text* text = label.get()) text->SetText(waiting ? waitingText : "");
}

}  // namespace game
