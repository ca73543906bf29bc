/*
 * Moves the states of a component's clips forward in time, writes their tracks to the object
 * through bindings and calls the operations of the events passed. SetClips decides which states
 * exist, Start and Stop switch them, and Advance moves the time, applies the bindings and then
 * fires events. Events run other components' code, which can call back into this class: run_ tells
 * a firing loop that its clip was stopped or restarted, and advancing_ holds back the removal of
 * states until the outermost Advance is done.
 */
#include "engine/animation/AnimationPlayback.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"

namespace engine {

namespace {

// However far a frame jumps, a looping clip fires at most this many events in it.
constexpr std::size_t kMaxEventsPerAdvance = 1000;

// The time runs on over the rounds of a loop: an event at 0.2 in the second round of a 1 s clip
// has time 1.2.
struct Occurrence {
  double time;
  std::size_t event;
};

// Adds each time offset + k * period (k >= 0) within the frame's stretch of playback.
void AddPeriodic(std::vector<Occurrence>& out, std::size_t event, double offset, double period,
                 double from, double to, bool includeFrom) {
  // Starts at the last repeat at or before from instead of at 0. Offset 0.5, period 2 and from 5
  // give k = 2, so 4.5 is tried and skipped and 6.5 is next.
  double k = std::max(0.0, std::floor((from - offset) / period));
  for (; out.size() < kMaxEventsPerAdvance; k += 1.0) {
    const double t = offset + k * period;
    if (t > to) break;
    // The start is left out and the end included, so an event exactly on a frame boundary fires in
    // one frame, not two.
    if (t > from || (includeFrom && t == from)) out.push_back({t, event});
  }
}

}  // namespace

const std::string& AnimationState::name() const { return clip_->name(); }

void AnimationPlayback::SetClips(const std::vector<std::shared_ptr<AnimationClip>>& clips) {
  const bool same =
      clips.size() == listed_.size() &&
      std::equal(clips.begin(), clips.end(), listed_.begin(),
                 [](const auto& clip, const AnimationClip* known) { return clip.get() == known; });
  if (!same) {
    listed_.clear();
    for (const auto& clip : clips) listed_.push_back(clip.get());
    // Marks all states as dropped and then relists those still wanted, so a clip that stays keeps
    // its time and bindings.
    for (auto& s : states_) s->listed_ = false;
    for (const auto& clip : clips) {
      if (!clip) continue;
      auto it = std::find_if(states_.begin(), states_.end(),
                             [&](const auto& s) { return s->clip_ == clip; });
      if (it != states_.end()) {
        (*it)->listed_ = true;
        continue;
      }
      if (Find(clip->name())) continue;  // a second clip of a name already taken
      states_.push_back(std::unique_ptr<AnimationState>(new AnimationState(clip)));
    }
  }
  // Advance holds a reference to a state while events run, so none may be destroyed then. Adding
  // one does not move the others, which are held by pointer.
  if (advancing_ == 0) {
    std::erase_if(states_, [](const auto& s) { return !s->listed_; });
  }
}

AnimationState* AnimationPlayback::Find(std::string_view name) const {
  for (const auto& s : states_) {
    if (s->listed_ && s->clip_->name() == name) return s.get();
  }
  return nullptr;
}

void AnimationPlayback::Start(AnimationState& state) {
  state.time = 0.0;
  state.wrap = state.clip_->wrap;
  state.playing_ = true;
  state.fresh_ = true;
  ++state.run_;
}

void AnimationPlayback::Stop(AnimationState& state) {
  state.playing_ = false;
  state.fresh_ = false;
  ++state.run_;
}

void AnimationPlayback::StopAll() {
  for (auto& s : states_) Stop(*s);
}

void AnimationPlayback::Advance(float seconds) {
  ++advancing_;
  // By index: an event may give the owner more clips.
  for (std::size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = *states_[i];
    if (!s.playing_ || !s.enabled || !s.listed_) continue;
    if (!s.bound_) Bind(s);

    const double played = s.speed > 0.0f ? static_cast<double>(seconds) * s.speed : 0.0;
    const double length = s.clip_->length;
    double from = s.time;
    double to = from + played;
    bool ends = false;
    if (s.wrap == WrapMode::Once || s.wrap == WrapMode::ClampForever) {
      from = std::min(from, length);
      to = std::min(to, length);
      // Only Once ends: with length 0.5, time 0.45 and 0.1 played, to is cut to 0.5 and the clip
      // is done. ClampForever stays at the length and goes on playing, while Loop and PingPong let
      // the time grow past it.
      ends = s.wrap == WrapMode::Once && to >= length;
    }
    s.time = to;

    const float clipTime = static_cast<float>(s.clipTime());
    for (std::size_t b = 0; b < s.bindings_.size();) {
      if (auto problem = s.bindings_[b].Apply(clipTime, played)) {
        // Logged before the erase, because the track is read from the binding. With the binding
        // gone, the problem does not come up again next frame.
        LogTrackProblem(s, s.bindings_[b].track(), *problem);
        s.bindings_.erase(s.bindings_.begin() + static_cast<std::ptrdiff_t>(b));
        continue;
      }
      ++b;
    }

    // A clip that ends is no longer playing when its last events run, so they may start it
    // (or another) again.
    if (ends) s.playing_ = false;
    if (to > from) {
      const bool includeFrom = s.fresh_;
      // Cleared before firing, since an event may call Start, which sets it anew. A frame that
      // does not move leaves it set, so a pause right after Start does not lose an event at 0.
      s.fresh_ = false;
      FireEvents(s, from, to, includeFrom);
    }
  }
  --advancing_;
  if (advancing_ == 0) std::erase_if(states_, [](const auto& s) { return !s->listed_; });
}

void AnimationPlayback::Bind(AnimationState& state) {
  state.bound_ = true;
  state.bindings_.clear();
  std::string problem;
  for (const AnimationTrack& track : state.clip_->tracks) {
    if (auto binding = TrackBinding::Bind(track, owner_.object(), problem)) {
      state.bindings_.push_back(std::move(*binding));
    } else if (!problem.empty()) {
      LogTrackProblem(state, track, problem);
    }
  }
  state.eventFailed_.assign(state.clip_->events.size(), false);
}

void AnimationPlayback::FireEvents(AnimationState& state, double from, double to,
                                   bool includeFrom) {
  const auto& events = state.clip_->events;
  if (events.empty()) return;
  const double length = state.clip_->length;
  std::vector<Occurrence> due;
  for (std::size_t e = 0; e < events.size(); ++e) {
    const double t = events[e].time;
    switch (state.wrap) {
      case WrapMode::Once:
      case WrapMode::ClampForever:
        if ((t > from || (includeFrom && t == from)) && t <= to) due.push_back({t, e});
        break;
      case WrapMode::Loop: AddPeriodic(due, e, t, length, from, to, includeFrom); break;
      case WrapMode::PingPong:
        // Passed on the way out and again on the way back (once at either end).
        AddPeriodic(due, e, t, 2.0 * length, from, to, includeFrom);
        // With length 1, an event at 0.25 is due at 0.25, 1.75, 2.25 and 3.75. One at 1 would be
        // added twice without this test, as 2 - 1 is 1 again.
        if (t > 0.0 && t < length) {
          AddPeriodic(due, e, 2.0 * length - t, 2.0 * length, from, to, includeFrom);
        }
        break;
    }
  }
  if (due.empty()) return;
  // Times were gathered event by event: 0.2 and 0.7 in a 1 s loop, from 0.5 to 1.8, come as 1.2,
  // 0.7, 1.7 and must fire as 0.7, 1.2, 1.7.
  std::stable_sort(due.begin(), due.end(),
                   [](const Occurrence& a, const Occurrence& b) { return a.time < b.time; });
  // Compared instead of playing_, which is already false when a Once clip fires its last events.
  const std::uint32_t run = state.run_;
  for (const Occurrence& o : due) {
    if (state.run_ != run) break;  // an event stopped or restarted the clip
    Fire(state, o.event);
  }
}

void AnimationPlayback::Fire(AnimationState& state, std::size_t eventIndex) {
  const AnimationEvent& event = state.clip_->events[eventIndex];
  SceneObject& object = owner_.object();
  int reached = 0;
  std::string failure;
  if (!event.argument) {
    reached = object.SendMessage(event.operation);
  } else {
    // By index: an operation may add components.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
      Component* c = object.components()[i].get();
      if (c->destroyPending() || !c->typeInfo()) continue;
      const OperationInfo* op = c->typeInfo()->FindOperation(event.operation, 1);
      if (!op) continue;
      // Counted before the call, so an operation that fails is reported with its own problem and
      // not as missing.
      ++reached;
      if (auto problem = op->invoke(*c, std::span<const Value>(&*event.argument, 1))) {
        failure = fmt::format("{}.{}: {}", c->typeName(), event.operation, *problem);
      }
    }
  }
  if (reached > 0 && failure.empty()) return;
  // An event's failure is logged once per bound state; a looping clip would otherwise repeat it
  // each round.
  if (state.eventFailed_.size() <= eventIndex || state.eventFailed_[eventIndex]) return;
  state.eventFailed_[eventIndex] = true;
  if (failure.empty()) {
    failure =
        fmt::format("no component of object '{}' has an operation '{}' {}", object.name(),
                    event.operation, event.argument ? "with one argument" : "without arguments");
  }
  if (const Log* log = owner_.services().log) {
    log->Error(fmt::format("{}:{}: animation '{}', event '{}' at {} s: {}", state.clip_->source,
                           event.line, state.name(), event.operation, event.time, failure));
  }
}

void AnimationPlayback::LogTrackProblem(const AnimationState& state, const AnimationTrack& track,
                                        std::string_view problem) const {
  const Log* log = owner_.services().log;
  if (!log) return;
  log->Error(
      fmt::format("{}:{}: animation '{}', track '{}' on '{}' (played by '{}'): {}; the track "
                  "is skipped",
                  state.clip_->source, track.line, state.name(), track.property,
                  track.target.empty() ? owner_.object().name() : track.target,
                  owner_.object().name(), problem));
}

}  // namespace engine
