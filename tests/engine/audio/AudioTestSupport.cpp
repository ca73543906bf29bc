/*
 * Runs an engine world with sound for the tests and measures what comes out. The constructor puts
 * the audio system among the world's services; each frame then steps the engine and, when the
 * system is a loopback, renders that frame's time into samples. Those samples are interleaved, so
 * with several channels a test picks one with Channel, cuts with Slice and then measures. The
 * clips made here and the loopback share the rate kRate.
 */
#include "tests/engine/audio/AudioTestSupport.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SynthTools.h"

namespace engine::test {

AudioWorld::AudioWorld(std::unique_ptr<AudioSystem> system)
    : EngineFixture({.assets = true, .scenes = false, .contentRoots = {DRONE_CONTENT_DIR}}),
      audio(&AddPart(system ? std::move(system) : std::make_unique<NullAudio>())) {
  // Takes the services, changes one and sets them again, so those the fixture already provided
  // stay in place.
  Services services = world.services();
  services.audio = audio;
  SetServices(services);
  // Null for any other kind of system, which is how Frame knows there is nothing to render.
  loopback_ = dynamic_cast<LoopbackAudio*>(audio);
}

void AudioWorld::Output() { audio->Update(world); }

std::vector<float> AudioWorld::Frame(double seconds) {
  // The engine step comes first, so that sounds started or changed in this frame are in the
  // samples rendered for it.
  EngineFixture::Frame(seconds);
  if (!loopback_) return {};
  return loopback_->Render(static_cast<int>(std::lround(seconds * loopback_->sampleRate())));
}

// Each frame rounds its own sample count, so the rounding adds up: at 48000 Hz three frames of
// 1/144 s give 3 x 333 = 999 samples per channel, not 1000.
std::vector<float> AudioWorld::Frames(int count, double seconds) {
  std::vector<float> out;
  for (int i = 0; i < count; ++i) {
    std::vector<float> frame = Frame(seconds);
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

// Does not call Play; the test starts the source itself.
AudioSource* AudioWorld::AddSource(std::string name, std::shared_ptr<AudioClip> clip, bool loop) {
  auto* source = Create(std::move(name))->AddComponent<AudioSource>();
  source->clip = std::move(clip);
  source->loop = loop;
  return source;
}

std::shared_ptr<AudioClip> AudioWorld::ContentClip(std::string_view name) {
  std::string error;
  auto clip = assets.Load<AudioClip>(name, error);
  // Marks the test as failed but carries on, so the caller still gets null and must check before
  // using the clip.
  if (!clip) ADD_FAILURE() << "clip " << name << ": " << error;
  return clip;
}

std::shared_ptr<AudioMixer> AudioWorld::Master() {
  std::string error;
  auto mixer = assets.Load<AudioMixer>("Master", error);
  if (!mixer) ADD_FAILURE() << "no Master mixer: " << error;
  return mixer;
}

std::unique_ptr<LoopbackAudio> MakeLoopback(int channels, std::string& whyNot) {
  return CreateLoopbackAudio(kRate, channels, whyNot);
}

std::shared_ptr<AudioClip> SineClip(double frequency, double seconds, float amplitude,
                                    bool loopable) {
  const auto frames = static_cast<std::size_t>(std::lround(seconds * kRate));
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    // Multiplying from the left keeps this in double; `i / kRate` on its own would be an integer
    // division and give 0 for the whole first second.
    samples[i] = amplitude * static_cast<float>(std::sin(2.0 * synth::kPi * frequency * i / kRate));
  }
  if (!loopable) synth::FadeEnds(samples, kRate);
  return std::make_shared<AudioClip>(std::move(samples), kRate, loopable);
}

std::shared_ptr<AudioClip> LevelClip(float level, double seconds, bool loopable) {
  std::vector<float> samples(static_cast<std::size_t>(std::lround(seconds * kRate)), level);
  // A one-shot clip would otherwise jump from silence to `level` and click. A looping one must
  // stay flat, or each seam would dip.
  if (!loopable) synth::FadeEnds(samples, kRate);
  return std::make_shared<AudioClip>(std::move(samples), kRate, loopable);
}

// With 2 channels, index 1 picks samples 1, 3, 5 and so on. `channels` must be above 0, or the
// loop never moves on.
std::vector<float> Channel(const std::vector<float>& samples, int channels, int index) {
  std::vector<float> out;
  for (std::size_t i = static_cast<std::size_t>(index); i < samples.size();
       i += static_cast<std::size_t>(channels)) {
    out.push_back(samples[i]);
  }
  return out;
}

std::vector<float> Slice(const std::vector<float>& samples, std::size_t begin, std::size_t end) {
  // `end` is clamped first and `begin` against it, so a range past the data is empty: 12 to 20 of
  // 10 samples becomes 10 to 10.
  end = std::min(end, samples.size());
  begin = std::min(begin, end);
  return std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(begin),
                            samples.begin() + static_cast<std::ptrdiff_t>(end));
}

float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  // std::max keeps `peak` when the sample is NaN, so a NaN does not show in the result and needs a
  // check of its own.
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

double Rms(const std::vector<float>& samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

int ZeroCrossings(const std::vector<float>& samples) {
  int count = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    // Zero counts as positive: -0.1, 0, 0.1 is one crossing, and 0.1, 0, 0.1 is none.
    if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f)) ++count;
  }
  return count;
}

// Compares neighbours in the vector as given, so split interleaved channels first, or the
// difference between channels counts as a step.
float LargestStep(const std::vector<float>& samples) {
  float step = 0.0f;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    step = std::max(step, std::abs(samples[i] - samples[i - 1]));
  }
  return step;
}

}  // namespace engine::test
