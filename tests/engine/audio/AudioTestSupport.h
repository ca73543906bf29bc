#pragma once
// Shared by the audio tests: a world wired to an audio system, a time, an asset library over the
// game's content and the log, driven one frame at a time in the frame loop's order with the audio
// update last. With a loopback system each frame also mixes its share of samples, so a test
// hears exactly what the frames played. Plus clips made in the test and measures of a signal.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackends.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/AssetLibrary.h"

namespace engine::test {

inline constexpr double kFrameSeconds = 1.0 / 60.0;

class AudioWorld {
 public:
  // A null system when `audio` is empty.
  explicit AudioWorld(std::unique_ptr<AudioSystem> audio = nullptr);

  // One frame; returns what a loopback system mixed during it (empty otherwise).
  std::vector<float> Frame(double seconds = kFrameSeconds);
  // `count` frames, their samples one after another.
  std::vector<float> Frames(int count, double seconds = kFrameSeconds);

  SceneObject* Create(std::string name) { return world.CreateObject(std::move(name)); }
  // A source on a new object, routed to Master, with `clip` and nothing playing yet.
  AudioSource* AddSource(std::string name, std::shared_ptr<AudioClip> clip, bool loop = false);
  // A clip of the game's content (content/sounds).
  std::shared_ptr<AudioClip> ContentClip(std::string_view name);
  std::shared_ptr<AudioMixer> Master();
  LoopbackAudio* loopback() const { return loopback_; }
  int CountLogged(std::string_view fragment) const;

  // Declared so that the world goes first, while everything it uses still exists.
  std::vector<std::string> logLines;
  Log log;
  Time time{TimeSettings{}, Time::WallClockKind::Virtual};
  RandomSource random;
  AssetLibrary assets;
  std::unique_ptr<AudioSystem> audio;
  World world;

 private:
  LoopbackAudio* loopback_ = nullptr;
};

// A loopback system for a test, or nullptr with the reason in `whyNot`.
std::unique_ptr<LoopbackAudio> MakeLoopback(int channels, std::string& whyNot);

// --- Clips made here ------------------------------------------------------------------------
inline constexpr int kRate = 48000;
// A sine of `frequency` Hz (a whole number of cycles fits `seconds` when it loops).
std::shared_ptr<AudioClip> SineClip(double frequency, double seconds, float amplitude,
                                    bool loopable);
// A constant level with short fades at both ends (unless loopable): easy to read in a mix.
std::shared_ptr<AudioClip> LevelClip(float level, double seconds, bool loopable);

// --- Measures -------------------------------------------------------------------------------
// One channel of interleaved samples.
std::vector<float> Channel(const std::vector<float>& samples, int channels, int index);
std::vector<float> Slice(const std::vector<float>& samples, std::size_t begin, std::size_t end);
float Peak(const std::vector<float>& samples);
double Rms(const std::vector<float>& samples);
int ZeroCrossings(const std::vector<float>& samples);
// The largest change between neighbouring samples.
float LargestStep(const std::vector<float>& samples);

}  // namespace engine::test
