#pragma once
// Shared by the audio tests: the shared engine fixture with an audio system and an asset library
// over the game's content, its frames ending with the audio update. With a loopback system each
// frame also mixes its share of samples, so a test hears exactly what the frames played. Plus
// clips made in the test and measures of a signal.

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
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/AssetLibrary.h"
#include "tests/support/EngineFixture.h"

namespace engine::test {

class AudioWorld : public EngineFixture {
 public:
  // A null system when `audio` is empty.
  explicit AudioWorld(std::unique_ptr<AudioSystem> audio = nullptr);

  // One frame; returns what a loopback system mixed during it (empty otherwise).
  std::vector<float> Frame(double seconds = kFrameSeconds);
  // `count` frames, their samples one after another.
  std::vector<float> Frames(int count, double seconds = kFrameSeconds);

  // A source on a new object, routed to Master, with `clip` and nothing playing yet.
  AudioSource* AddSource(std::string name, std::shared_ptr<AudioClip> clip, bool loop = false);
  // A clip of the game's content (content/sounds).
  std::shared_ptr<AudioClip> ContentClip(std::string_view name);
  std::shared_ptr<AudioMixer> Master();
  LoopbackAudio* loopback() const { return loopback_; }

  AudioSystem* const audio;

 protected:
  // The audio update, last in the frame.
  void Output() override;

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
