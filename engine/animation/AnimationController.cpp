/*
 * Keeps a component's clip settings in step with its AnimationPlayback and decides which clip
 * runs. SetTrigger only queues a name; OnLateFrame takes the queue, starts the clips through Run,
 * advances playback and then falls back to the default clip if the current one has ended. Events
 * fired while advancing may call SetTrigger again, and those names wait for the next late frame.
 * current_ holds a clip name and not a pointer, so it does not dangle when the clip list changes.
 */
#include "engine/animation/AnimationController.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"

namespace engine {

REGISTER_COMPONENT(AnimationController)
    .Setting("triggers", &AnimationController::triggers)
    .Setting("defaultClip", &AnimationController::defaultClip)
    .Setting("unscaledTime", &AnimationController::unscaledTime)
    .Operation("SetTrigger", &AnimationController::SetTrigger)
    .Operation("ResetTrigger", &AnimationController::ResetTrigger);

const AnimationTriggers::Entry* AnimationTriggers::Find(std::string_view trigger) const {
  for (const Entry& e : entries) {
    if (e.trigger == trigger) return &e;
  }
  return nullptr;
}

ReflectResult SettingTraits<AnimationTriggers>::Assign(AnimationTriggers& field, const Value& v,
                                                       LoadContext& context) {
  if (v.kind != Value::Kind::Table) {
    return Expected("a table of trigger names and animations, such as { Flash = \"HudFlash\" }", v);
  }
  // Filled aside and moved over at the end, so a failure halfway leaves the field as it was.
  AnimationTriggers read;
  for (const auto& [trigger, clipName] : v.entries) {
    if (clipName.kind != Value::Kind::String || clipName.text.empty()) {
      return fmt::format("trigger '{}': {}", trigger,
                         Expected("the name of an animation", clipName));
    }
    std::string error;
    std::shared_ptr<Asset> asset =
        context.LoadAsset(AnimationClip::kAssetKind, clipName.text, error);
    auto clip = std::dynamic_pointer_cast<AnimationClip>(asset);
    if (!clip) {
      return fmt::format(
          "trigger '{}': {}", trigger,
          error.empty() ? fmt::format("no animation named '{}'", clipName.text) : error);
    }
    read.entries.push_back({trigger, std::move(clip)});
  }
  field = std::move(read);
  return std::nullopt;
}

std::string SettingTraits<AnimationTriggers>::Describe(const AnimationTriggers& triggers) {
  std::string out;
  for (const auto& e : triggers.entries) {
    out += fmt::format("{}{} = {}", out.empty() ? "" : ", ", e.trigger,
                       e.clip ? e.clip->name() : "none");
  }
  return "{" + out + "}";
}

void AnimationController::SyncClips() {
  std::vector<std::shared_ptr<AnimationClip>> clips;
  // The default clip goes first because playback keeps the first of two different clips that share
  // a name.
  if (defaultClip) clips.push_back(defaultClip);
  for (const auto& e : triggers.entries) clips.push_back(e.clip);
  playback_.SetClips(clips);
}

void AnimationController::SetTrigger(const std::string& name) {
  if (!triggers.Find(name)) {
    if (std::find(reported_.begin(), reported_.end(), name) != reported_.end()) return;
    reported_.push_back(name);
    std::string known;
    for (const auto& e : triggers.entries) known += (known.empty() ? "" : ", ") + e.trigger;
    if (const Log* log = services().log) {
      log->Error(fmt::format("AnimationController on '{}' has no trigger '{}' (triggers: {})",
                             object().name(), name, known.empty() ? "none" : known));
    }
    return;
  }
  // Setting a waiting trigger again moves it to the end: A, B and then A leaves B, A, so A is the
  // one that stays running.
  std::erase(pending_, name);
  pending_.push_back(name);
}

void AnimationController::ResetTrigger(const std::string& name) { std::erase(pending_, name); }

bool AnimationController::IsTriggerSet(std::string_view name) const {
  return std::find(pending_.begin(), pending_.end(), name) != pending_.end();
}

AnimationState* AnimationController::current() {
  return current_.empty() ? nullptr : GetState(current_);
}

// Syncing first lets a caller reach a clip set since the last frame. The state belongs to
// playback_ and can be destroyed once its clip leaves the settings.
AnimationState* AnimationController::GetState(std::string_view clipName) {
  SyncClips();
  return playback_.Find(clipName);
}

void AnimationController::Run(const std::shared_ptr<AnimationClip>& clip) {
  SyncClips();
  AnimationState* state = clip ? playback_.Find(clip->name()) : nullptr;
  // A null or unlisted clip changes nothing: whatever was running goes on.
  if (!state) return;
  playback_.StopAll();
  playback_.Start(*state);
  current_ = clip->name();
}

void AnimationController::OnStart() {
  if (defaultClip && current_.empty()) Run(defaultClip);
}

void AnimationController::OnLateFrame() {
  const Time* time = services().time;
  if (!time) return;
  SyncClips();
  // Set in order, the last one wins; taken before advancing, so the clip's first values show
  // this frame.
  std::vector<std::string> taken;
  taken.swap(pending_);
  for (const std::string& name : taken) {
    // Looked up again because the triggers may have changed since the name was queued; names that
    // are gone are dropped.
    if (const AnimationTriggers::Entry* e = triggers.Find(name)) Run(e->clip);
  }
  playback_.Advance(unscaledTime ? time->unscaledDeltaTime() : time->deltaTime());
  // A clip that played once and ended hands back to the default clip.
  AnimationState* now = current();
  // The name check keeps a default clip that plays once from starting over each frame. When
  // "HudFlash" has ended and the default is "HudIdle", the names differ and HudIdle starts; its
  // first values are applied by the next Advance.
  if (defaultClip && (!now || !now->playing()) && current_ != defaultClip->name()) Run(defaultClip);
}

}  // namespace engine
