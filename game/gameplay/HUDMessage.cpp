/*
 * Shows one message at a time on a text label. SetText puts the label back to its resting scale
 * and fires the flash trigger; Pulse starts AnimUp, which hands over to AnimDown, which empties
 * the text. OnStart must run first, as it finds the label and records the scales.
 */
#include "game/gameplay/HUDMessage.h"

#include "engine/animation/AnimationController.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(HUDMessage)
    .Field("startScale", &HUDMessage::startScale)
    .Field("bigScale", &HUDMessage::bigScale)
    .Field("myText", &HUDMessage::myText)
    .Operation("SetText", &HUDMessage::SetText)
    .Operation("Pulse", &HUDMessage::Pulse)
    .Sequence("AnimUp", &HUDMessage::AnimUp)
    .Sequence("AnimDown", &HUDMessage::AnimDown);

void HUDMessage::OnStart() {
  myAnim = object().GetComponent<AnimationController>();
  myText = object().GetComponent<Text>();
  if (Text* text = myText.get()) text->SetText("");
  startScale = transform().localScale();
  // Relative to the scale the object starts with, so the pulse doubles a label of whatever size
  // the scene gives it.
  bigScale = transform().localScale() * 2.0f;
}

void HUDMessage::SetText(std::string text) {
  // A pulse still running from the last message would clear this one.
  StopSequence("AnimUp");
  StopSequence("AnimDown");
  // A pulse cut short leaves the label at some size in between, and the new message must not
  // inherit it.
  transform().SetLocalScale(startScale);
  if (Text* label = myText.get()) label->SetText(std::move(text));
  if (AnimationController* anim = myAnim.get()) anim->SetTrigger("Flash");
}

void HUDMessage::Pulse() { StartSequence("AnimUp"); }

Sequence HUDMessage::AnimUp() {
  // The step shrinks with the distance left, so the loop ends within a tolerance and not on
  // equality.
  while (Distance(transform().localScale(), bigScale) > 0.1f) {
    transform().SetLocalScale(Lerp(transform().localScale(), bigScale, 5.0f * time().deltaTime()));
    co_await NextFrame();
  }
  StartSequence("AnimDown");
}

Sequence HUDMessage::AnimDown() {
  StopSequence("AnimUp");
  while (Distance(transform().localScale(), startScale) > 0.025f) {
    transform().SetLocalScale(Lerp(transform().localScale(), startScale, 5.0f * time().deltaTime()));
    co_await NextFrame();
  }
  if (Text* label = myText.get()) label->SetText("");
}

}  // namespace game
