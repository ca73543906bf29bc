/*
 * Sources do not start voices themselves: they change flags and counters, and each Update compares
 * those with what the source's record last saw, then starts or retires voices to match. Voices
 * move through phases so that gain changes happen in silence: a loop or a resumed voice waits at
 * gain 0 before it rises, and a stopped or paused one falls to 0 before the output releases or
 * holds it. A retired voice has no owner, so it can finish its fade after its source is gone. Dead
 * voices stay in the list until Update or SetPaused sweeps them out.
 */
#include "engine/audio/AudioCore.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

AudioCore::AudioCore(VoiceOutput& output, int maxVoices)
    : output_(output), maxVoices_(std::max(maxVoices, 1)) {}

AudioCore::~AudioCore() {
  // Components may outlive the core, so their back pointers are cleared here; otherwise their own
  // destructors would call Detach on a system that is gone.
  for (Voice& v : voices_) {
    if (!v.dead) output_.Release(v.handle);
  }
  for (SourceRecord& r : sources_) r.source->system_ = nullptr;
  for (AudioListener* l : listeners_) l->system_ = nullptr;
}

// --- Registration ----------------------------------------------------------------------------

void AudioCore::Attach(AudioSource& source) {
  if (RecordOf(&source)) return;
  // A fresh record: whatever the source asked for before is news to us.
  sources_.push_back({&source, 0, source.plays_ - 1, source.stops_});
  if (!source.playing_) sources_.back().seenPlays = source.plays_;
}

void AudioCore::Detach(AudioSource& source) {
  auto it = std::find_if(sources_.begin(), sources_.end(),
                         [&](const SourceRecord& r) { return r.source == &source; });
  if (it == sources_.end()) return;
  // Retiring clears the owner of each live voice, so the fades that remain never touch a source
  // that may be about to be destroyed.
  RetireAll(source);
  sources_.erase(it);
}

void AudioCore::Attach(AudioListener& listener) {
  // Removing it first keeps the listener in the list once and moves it to the back, the end
  // FindListener reads.
  Detach(listener);
  listeners_.push_back(&listener);
}

void AudioCore::Detach(AudioListener& listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

AudioCore::SourceRecord* AudioCore::RecordOf(const AudioSource* source) {
  for (SourceRecord& r : sources_) {
    if (r.source == source) return &r;
  }
  return nullptr;
}

AudioCore::Voice* AudioCore::FindVoice(std::uint64_t id) {
  if (id == 0) return nullptr;
  for (Voice& v : voices_) {
    if (v.id == id && !v.dead) return &v;
  }
  return nullptr;
}

int AudioCore::liveVoices() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [](const Voice& v) { return !v.dead; }));
}

void AudioCore::Warn(const std::string& line) {
  if (log_) log_->Warning(line);
}

// --- The update --------------------------------------------------------------------------

void AudioCore::Update(World& world) {
  // The order matters: finished voices are forgotten first, so sources see an up-to-date state;
  // then requests become voices and fresh parameters; then Steer sends them. Dead voices are
  // erased last, because the loops before this point walk the list and hold pointers into it.
  const Services& services = world.services();
  log_ = services.log;
  output_.BeginUpdate(services.time ? services.time->unscaledDeltaTime() : 0.0);
  clock_ = output_.clock();
  output_.SetListener(FindListener(world));

  for (Voice& v : voices_) {
    if (!v.dead && !v.outputPaused && output_.Finished(v.handle)) {
      Forget(v);
      Kill(v);
    }
  }
  for (SourceRecord& record : sources_) UpdateSource(record);
  for (Voice& v : voices_) {
    if (!v.dead) Steer(v);
  }
  voices_.remove_if([](const Voice& v) { return v.dead; });
  output_.EndUpdate();
}

void AudioCore::UpdateSource(SourceRecord& record) {
  AudioSource& s = *record.source;
  // Stops are handled before plays, so Stop() followed by Play() in one frame fades the old voices
  // and starts a new one. Play() followed by Stop() leaves playing_ false and starts nothing.
  if (s.stops_ != record.seenStops) {
    record.seenStops = s.stops_;
    RetireAll(s);
    record.mainVoice = 0;
  }

  Voice* main = FindVoice(record.mainVoice);
  if (s.playing_ && s.plays_ != record.seenPlays) {
    // Under a global pause a new start waits for the resume.
    if (!paused_) {
      // Marked as seen only when the start is really tried; under a global pause the counts stay
      // different, so the next updates come back here.
      record.seenPlays = s.plays_;
      if (main) Retire(*main);
      main = StartVoice(s, s.clip, false, 1.0f);
      record.mainVoice = main ? main->id : 0;
      // A start that failed is not tried again: the source simply stops counting as playing until
      // its next Play().
      if (!main) s.playing_ = false;
    }
  } else if (!s.playing_ && main) {
    Retire(*main);
    record.mainVoice = 0;
  }

  // One-shots belong to their moment: those asked for under a global pause are dropped.
  std::vector<AudioSource::OneShot> oneShots;
  oneShots.swap(s.pendingOneShots_);
  if (!paused_) {
    for (AudioSource::OneShot& shot : oneShots) {
      if (StartVoice(s, std::move(shot.clip), true, shot.volumeScale)) ++s.soundingOneShots_;
    }
  }

  // Runs for held voices too, so a volume or pitch changed during a pause is in place when the
  // voice resumes.
  for (Voice& v : voices_) {
    if (v.owner == &s && !v.dead) v.params = ParamsFor(s, v);
  }
}

VoiceParams AudioCore::ParamsFor(const AudioSource& s, const Voice& v) const {
  VoiceParams p;
  const float mixerGain = s.mixer ? s.mixer->gain() : 1.0f;
  const float volume = std::isfinite(s.volume) ? std::clamp(s.volume, 0.0f, 1.0f) : 0.0f;
  // Clips are normalised below full scale: no voice is louder than its clip.
  p.gain = std::min(volume * v.volumeScale * mixerGain, 1.0f);
  // The negated test catches NaN as well as negative values, for example from a volumeScale that
  // is not a number.
  if (!(p.gain >= 0.0f)) p.gain = 0.0f;
  p.pitch = std::isfinite(s.pitch) ? std::clamp(s.pitch, 0.05f, 8.0f) : 1.0f;
  // A one-shot ends by itself even on a source set to loop.
  p.looping = !v.oneShot && s.loop;
  p.spatial = s.spatial;
  p.position = s.transform().position();
  p.minDistance = std::max(std::isfinite(s.minDistance) ? s.minDistance : 1.0f, 0.01f);
  // The far distance is never below the near one: minDistance 10 with maxDistance 5 gives 10 for
  // both.
  p.maxDistance = std::max(std::isfinite(s.maxDistance) ? s.maxDistance : 500.0f, p.minDistance);
  return p;
}

// --- Voices ------------------------------------------------------------------------------

AudioCore::Voice* AudioCore::StartVoice(AudioSource& source, std::shared_ptr<const AudioClip> clip,
                                        bool oneShot, float volumeScale) {
  if (!clip) return nullptr;
  // Fading voices count towards the limit too, and a voice is stolen only when the limit is
  // reached.
  if (liveVoices() >= maxVoices_ && !StealVoice()) {
    if (!warnedFull_) {
      Warn(fmt::format("audio: all {} voices hold looping sounds; '{}' was not started", maxVoices_,
                       source.object().name()));
    }
    warnedFull_ = true;
    return nullptr;
  }
  Voice v;
  v.id = nextVoiceId_++;
  v.owner = &source;
  v.clip = std::move(clip);
  v.oneShot = oneShot;
  v.volumeScale = volumeScale;
  v.params = ParamsFor(source, v);
  // Loops have no fades of their own: they rise from silence. Other clips start as written.
  const bool rise = v.params.looping;
  VoiceParams first = v.params;
  // A voice started on a paused source is held straight away below; gain 0 keeps it from being
  // heard before that, and Steer later resumes it as a rising voice.
  if (rise || source.paused_) first.gain = 0.0f;
  v.handle = output_.Start(v.clip, first);
  if (v.handle < 0) {
    Warn(fmt::format("audio: the output refused a voice for '{}'", source.object().name()));
    return nullptr;
  }
  v.phase = rise ? Phase::Rising : Phase::Playing;
  v.since = output_.clock();
  if (source.paused_) {
    output_.Pause(v.handle);
    v.outputPaused = true;
  }
  voices_.push_back(std::move(v));
  // List elements do not move, so this pointer stays valid while other voices are added.
  return &voices_.back();
}

bool AudioCore::StealVoice() {
  Voice* victim = nullptr;
  // Fading voices go first (they are leaving anyway), then the oldest one-shots, then the
  // oldest clips that would end by themselves; loops are never taken.
  for (auto pick : {+[](const Voice& v) { return v.owner == nullptr; },
                    +[](const Voice& v) { return v.owner != nullptr && v.oneShot; },
                    +[](const Voice& v) { return v.owner != nullptr && !v.params.looping; }}) {
    // The list is in starting order, so the first match is the oldest of its kind.
    for (Voice& v : voices_) {
      if (!v.dead && pick(v)) {
        victim = &v;
        break;
      }
    }
    if (victim) break;
  }
  if (!victim) return false;
  // Forget needs the owner to correct its counts, and does nothing for a voice that is already
  // retired.
  Forget(*victim);
  Kill(*victim);
  return true;
}

void AudioCore::Forget(Voice& v) {
  if (!v.owner) return;
  AudioSource& s = *v.owner;
  if (v.oneShot) {
    s.soundingOneShots_ = std::max(0, s.soundingOneShots_ - 1);
  } else if (SourceRecord* record = RecordOf(&s); record && record->mainVoice == v.id) {
    record->mainVoice = 0;
    // A Play() since then still stands.
    if (record->seenPlays == s.plays_) s.playing_ = false;
  }
  const bool nothingLeft = !s.playing_ && s.soundingOneShots_ == 0 && s.pendingOneShots_.empty();
  // With nothing left to hold, a leftover pause would make a later one-shot start held.
  if (nothingLeft) s.paused_ = false;
  v.owner = nullptr;
}

void AudioCore::Kill(Voice& v) {
  output_.Release(v.handle);
  // Only marked here: callers are often in the middle of a loop over voices_, which erasing would
  // break.
  v.dead = true;
}

void AudioCore::Retire(Voice& v) {
  // From here on the voice no longer reports to its source. One that is already falling keeps its
  // start time, so its fade is not prolonged.
  v.owner = nullptr;
  if (paused_ || v.outputPaused || v.phase == Phase::Rising) {
    Kill(v);  // silent already
  } else if (v.phase == Phase::Playing) {
    v.phase = Phase::Falling;
    v.since = output_.clock();
    Send(v, false);
  }
}

void AudioCore::RetireAll(const AudioSource& source) {
  for (Voice& v : voices_) {
    if (v.owner == &source && !v.dead) Retire(v);
  }
}

bool AudioCore::Settled(const Voice& v) const {
  // clock_ was read at the start of the update, so a phase must last into a later one. With a
  // settle time of 0.02, a phase begun at 1.00 is not settled at 1.01 but is at 1.03. The first
  // test asks for some progress even when the settle time is 0.
  return clock_ > v.since && clock_ - v.since >= output_.settleSeconds();
}

void AudioCore::Send(Voice& v, bool audible) {
  VoiceParams p = v.params;
  if (!audible) p.gain = 0.0f;
  output_.Apply(v.handle, p);
}

void AudioCore::Steer(Voice& v) {
  if (!v.owner) {
    // Retired: fade out, then go.
    if (paused_ || v.outputPaused || v.phase == Phase::Rising || Settled(v)) {
      Kill(v);
    } else {
      Send(v, false);
    }
    return;
  }
  const bool audible = !paused_ && !v.owner->paused_;
  if (audible) {
    if (v.outputPaused) {
      // The gain goes to 0 before the resume, so the voice does not come back at its old level
      // with a jump.
      Send(v, false);
      output_.Resume(v.handle);
      v.outputPaused = false;
      v.phase = Phase::Rising;
      v.since = output_.clock();
    } else if (v.phase == Phase::Rising) {
      // The gain is raised only after silence has been mixed for the settle time; until then 0 is
      // sent again.
      if (Settled(v)) v.phase = Phase::Playing;
      Send(v, v.phase == Phase::Playing);
    } else {
      // Playing, or pausing and taken back: the output ramps to the gain from where it is.
      v.phase = Phase::Playing;
      Send(v, true);
    }
    return;
  }
  if (v.outputPaused) return;
  if (paused_ || v.phase == Phase::Rising) {
    // The global pause holds everything at once; a rising voice is silent still.
    output_.Pause(v.handle);
    v.outputPaused = true;
  } else if (v.phase == Phase::Playing) {
    // Pausing one source takes several updates: gain 0 is sent now, and the output pauses the
    // voice once that has settled. An UnPause() in between goes back to Playing above without a
    // restart.
    v.phase = Phase::Falling;
    v.since = output_.clock();
    Send(v, false);
  } else if (Settled(v)) {
    output_.Pause(v.handle);
    v.outputPaused = true;
  } else {
    Send(v, false);
  }
}

void AudioCore::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  // Voices are steered at once instead of at the next Update, so the pause takes hold even if no
  // update follows.
  for (Voice& v : voices_) {
    if (!v.dead) Steer(v);
  }
  voices_.remove_if([](const Voice& v) { return v.dead; });
}

// --- The listener --------------------------------------------------------------------------

ListenerPose AudioCore::FindListener(World& world) const {
  const SceneObject* from = nullptr;
  if (!listeners_.empty()) {
    from = &listeners_.back()->object();
  } else if (SceneObject* tagged = world.FindWithTag("MainCamera")) {
    from = tagged;
  } else if (const TypeInfo* camera = TypeRegistry::Global().Find("Camera")) {
    for (SceneObject* o : world.objects()) {
      // The camera type is looked up by its registered name, so the audio code needs no camera
      // header; if no such type is registered, the default pose is used.
      Component* c = o->activeInHierarchy() ? o->GetComponent(*camera) : nullptr;
      if (c && c->isActiveAndEnabled()) {
        from = o;
        break;
      }
    }
  }
  ListenerPose pose;
  if (from) {
    pose.position = from->transform().position();
    pose.forward = from->transform().forward();
    pose.up = from->transform().up();
  }
  return pose;
}

}  // namespace engine
