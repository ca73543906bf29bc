#pragma once
// Inside the audio module: what every backend shares. Keeps the registered sources and
// listeners, turns their requests into voices on a VoiceOutput once per update, fades loops in
// and out, pauses everything at once, and keeps to a voice limit (the oldest one-shots make way
// first). The null and OpenAL backends differ only in their output.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/VoiceOutput.h"

namespace engine {

class AudioClip;
class Log;

class AudioCore {
 public:
  explicit AudioCore(VoiceOutput& output, int maxVoices = kMaxAudioVoices);
  ~AudioCore();
  AudioCore(const AudioCore&) = delete;
  AudioCore& operator=(const AudioCore&) = delete;

  void Attach(AudioSource& source);
  void Detach(AudioSource& source);
  void Attach(AudioListener& listener);
  void Detach(AudioListener& listener);

  void Update(World& world);
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

 private:
  enum class Phase {
    Rising,   // started or resumed at gain 0; its gain goes up once silence was mixed
    Playing,  // at its gain
    Falling,  // gain 0, on its way to being paused or released
  };
  struct Voice {
    std::uint64_t id = 0;
    int handle = -1;
    AudioSource* owner = nullptr;  // nullptr once retired: it only fades out
    std::shared_ptr<const AudioClip> clip;
    bool oneShot = false;
    float volumeScale = 1.0f;
    Phase phase = Phase::Playing;
    double since = 0.0;  // the output's clock when the phase began
    bool outputPaused = false;
    bool dead = false;
    VoiceParams params;
  };
  struct SourceRecord {
    AudioSource* source;
    std::uint64_t mainVoice = 0;
    std::uint32_t seenPlays = 0;
    std::uint32_t seenStops = 0;
  };

  void UpdateSource(SourceRecord& record);
  Voice* StartVoice(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot,
                    float volumeScale);
  bool StealVoice();
  void Retire(Voice& voice);
  void RetireAll(const AudioSource& source);
  void Steer(Voice& voice);
  void Send(Voice& voice, bool audible);
  void Kill(Voice& voice);
  // A voice ended on its own or was taken: its source hears of it.
  void Forget(Voice& voice);
  bool Settled(const Voice& voice) const;
  VoiceParams ParamsFor(const AudioSource& source, const Voice& voice) const;
  ListenerPose FindListener(World& world) const;
  SourceRecord* RecordOf(const AudioSource* source);
  Voice* FindVoice(std::uint64_t id);
  int liveVoices() const;
  void Warn(const std::string& line);

  VoiceOutput& output_;
  int maxVoices_;
  std::vector<SourceRecord> sources_;
  std::vector<AudioListener*> listeners_;
  std::list<Voice> voices_;  // in starting order: the front is the oldest
  std::uint64_t nextVoiceId_ = 1;
  double clock_ = 0.0;  // the output's clock at the start of the update
  bool paused_ = false;
  bool warnedFull_ = false;
  const Log* log_ = nullptr;
};

}  // namespace engine
