#pragma once
// Clips playing on one object: a state per clip (where it is, how fast it goes), the tracks
// bound on first play, events fired as playback passes them. AnimationPlayer and
// AnimationController are thin components around this.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/TrackBinding.h"

namespace engine {

class Component;
class SceneObject;

// What one clip is doing on its object.
class AnimationState {
 public:
  // Playback speed multiplier (1: as written; 0 holds where it is). Negative counts as 0.
  float speed = 1.0f;
  // Seconds of playback since the clip started (speed included, not wrapped). Setting it jumps
  // there without firing the events in between.
  double time = 0.0;
  // Off: paused where it is, still counted as playing; nothing is written.
  bool enabled = true;
  // From the clip; may be changed per state.
  WrapMode wrap = WrapMode::Once;

  const std::string& name() const;
  const AnimationClip& clip() const { return *clip_; }
  bool playing() const { return playing_; }
  // Where in the clip (0 to its length) the playback time falls.
  double clipTime() const { return clip_->ClipTime(time, wrap); }

 private:
  friend class AnimationPlayback;
  explicit AnimationState(std::shared_ptr<AnimationClip> clip)
      : wrap(clip->wrap), clip_(std::move(clip)) {}

  std::shared_ptr<AnimationClip> clip_;
  bool playing_ = false;
  bool fresh_ = false;  // started and not moved yet: events at the start time are still due
  bool bound_ = false;
  bool listed_ = true;     // still among the owner's clips
  std::uint32_t run_ = 0;  // counts starts and stops, so events can tell they were overtaken
  std::vector<TrackBinding> bindings_;
  std::vector<bool> eventFailed_;  // an event that reached nobody has said so once
};

class AnimationPlayback {
 public:
  // `owner` is the component that plays the clips; its object is the animated object.
  explicit AnimationPlayback(Component& owner) : owner_(owner) {}
  AnimationPlayback(const AnimationPlayback&) = delete;
  AnimationPlayback& operator=(const AnimationPlayback&) = delete;

  // Keeps a state for each of these clips (a state whose clip left the list goes; clips of the
  // same name after the first are ignored).
  void SetClips(const std::vector<std::shared_ptr<AnimationClip>>& clips);
  const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

  AnimationState* Find(std::string_view name) const;
  // From the beginning (time 0, the clip's wrap mode).
  void Start(AnimationState& state);
  void Stop(AnimationState& state);
  void StopAll();

  // Moves every playing state on by `seconds` (times its speed), writes the tracks and fires
  // the events passed on the way.
  void Advance(float seconds);

 private:
  void Bind(AnimationState& state);
  void FireEvents(AnimationState& state, double from, double to, bool includeFrom);
  void Fire(AnimationState& state, std::size_t eventIndex);
  void LogTrackProblem(const AnimationState& state, const AnimationTrack& track,
                       std::string_view problem) const;

  Component& owner_;
  std::vector<std::unique_ptr<AnimationState>> states_;
  std::vector<const AnimationClip*> listed_;  // the clips last given, to notice a change cheaply
  int advancing_ = 0;                         // states are not removed while events may be running
};

}  // namespace engine
