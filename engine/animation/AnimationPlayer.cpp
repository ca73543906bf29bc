/*
 * Plays named clips on one object by handing the work to an AnimationPlayback. Each path into
 * playback_ first passes it `clips`, so edits to the list are picked up before a lookup or a step.
 * Starting goes through StateToStart, which reports a missing name; stopping and querying use a
 * quiet lookup. OnStart, and OnEnable on later activations if asked, play the start clip, and
 * OnLateFrame moves time on.
 */
#include "engine/animation/AnimationPlayer.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"

namespace engine {

REGISTER_COMPONENT(AnimationPlayer)
    .Setting("clips", &AnimationPlayer::clips)
    .Setting("playOnStart", &AnimationPlayer::playOnStart)
    .Setting("restartOnEnable", &AnimationPlayer::restartOnEnable)
    .Setting("unscaledTime", &AnimationPlayer::unscaledTime)
    .Operation("Play", &AnimationPlayer::Play)
    .Operation("PlayFromStart", &AnimationPlayer::PlayFromStart)
    .Operation("Stop", &AnimationPlayer::Stop)
    .Operation("StopAll", &AnimationPlayer::StopAll);

AnimationPlayer::State* AnimationPlayer::StateToStart(std::string_view name) {
  // The lookup comes before the check of reported_, so a name that failed once still plays when
  // its clip is added later.
  if (State* state = GetState(name)) return state;
  if (std::find(reported_.begin(), reported_.end(), name) != reported_.end()) return nullptr;
  reported_.emplace_back(name);
  std::string known;
  for (const auto& s : playback_.states()) known += (known.empty() ? "" : ", ") + s->name();
  if (const Log* log = services().log) {
    log->Error(fmt::format("AnimationPlayer on '{}' has no clip '{}' (clips: {})", object().name(),
                           name, known.empty() ? "none" : known));
  }
  return nullptr;
}

bool AnimationPlayer::Play(const std::string& name) {
  State* state = StateToStart(name);
  if (!state) return false;
  // A state paused through `enabled` counts as playing, so Play leaves it paused and returns true.
  if (!state->playing()) playback_.Start(*state);
  return true;
}

bool AnimationPlayer::PlayFromStart(const std::string& name) {
  State* state = StateToStart(name);
  if (!state) return false;
  playback_.Start(*state);
  return true;
}

void AnimationPlayer::Stop(const std::string& name) {
  if (State* state = GetState(name)) playback_.Stop(*state);
}

void AnimationPlayer::StopAll() {
  playback_.SetClips(clips);
  playback_.StopAll();
}

bool AnimationPlayer::IsPlaying(std::string_view name) const {
  playback_.SetClips(clips);
  const State* state = playback_.Find(name);
  return state && state->playing();
}

AnimationPlayer::State* AnimationPlayer::GetState(std::string_view name) {
  playback_.SetClips(clips);
  return playback_.Find(name);
}

const std::vector<std::unique_ptr<AnimationPlayer::State>>& AnimationPlayer::states() const {
  playback_.SetClips(clips);
  return playback_.states();
}

std::string AnimationPlayer::StartClipName() const {
  if (playOnStart != kFirstClip) return playOnStart;
  // Null entries are skipped: {null, Bob} with the default "*" gives Bob. With no usable clip the
  // name is empty and the callers start nothing.
  for (const auto& clip : clips) {
    if (clip) return clip->name();
  }
  return {};
}

void AnimationPlayer::OnEnable() {
  // Until started() holds, the first play is left to OnStart; without this test the clip could be
  // started twice.
  if (!restartOnEnable || !started()) return;
  if (const std::string name = StartClipName(); !name.empty()) PlayFromStart(name);
}

void AnimationPlayer::OnStart() {
  if (const std::string name = StartClipName(); !name.empty()) PlayFromStart(name);
}

void AnimationPlayer::OnLateFrame() {
  const Time* time = services().time;
  if (!time) return;
  playback_.SetClips(clips);
  playback_.Advance(unscaledTime ? time->unscaledDeltaTime() : time->deltaTime());
}

}  // namespace engine
