// The OpenAL backend (a sound device or a loopback device) and the factory that picks a backend.

#include <cstdlib>
#include <string_view>

#include "engine/audio/AudioBackends.h"
#include "engine/audio/AudioCore.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Joins an AudioCore to an OpenAL output. It serves both sound and loopback devices; `loopback_`
// decides whether Render mixes anything and what silent and backendName report.
class OpenAlAudio final : public LoopbackAudio {
 public:
  OpenAlAudio(std::unique_ptr<OpenAlOutput> output, bool loopback, int sampleRate, int channels)
      : output_(std::move(output)), core_(*output_), loopback_(loopback),
        sampleRate_(sampleRate), channels_(channels) {}

  void Update(World& world) override { core_.Update(world); }
  void SetPaused(bool paused) override { core_.SetPaused(paused); }
  bool paused() const override { return core_.paused(); }
  // A loopback device is heard by nobody.
  bool silent() const override { return loopback_; }
  void Attach(AudioSource& source) override { core_.Attach(source); }
  void Detach(AudioSource& source) override { core_.Detach(source); }
  void Attach(AudioListener& listener) override { core_.Attach(listener); }
  void Detach(AudioListener& listener) override { core_.Detach(listener); }
  int voiceCount() const override { return output_->voiceCount(); }
  std::string_view backendName() const override { return loopback_ ? "loopback" : "device"; }

  int sampleRate() const override { return sampleRate_; }
  int channels() const override { return channels_; }
  std::vector<float> Render(int frames) override {
    // Sized in samples, not frames: 480 frames in stereo give 960 floats. A negative count gives
    // an empty vector, and on a sound device the zeros are returned as they are.
    std::vector<float> out(static_cast<std::size_t>(std::max(frames, 0) * channels_), 0.0f);
    if (loopback_ && frames > 0) output_->Render(out.data(), frames);
    return out;
  }

 private:
  // The core goes first: it releases its voices on the output.
  std::unique_ptr<OpenAlOutput> output_;
  AudioCore core_;
  bool loopback_;
  int sampleRate_;
  int channels_;
};

// OpenAL Soft's null driver plays in real time to nowhere: as good as no device, and cheaper.
bool NullDriverRequested() {
  const char* drivers = std::getenv("ALSOFT_DRIVERS");
  if (!drivers) return false;
  std::string_view list(drivers);
  // The variable is a comma-separated list in order of preference, and only its first entry
  // counts: "null,wave" matches, "wave,null" does not. Without a comma, find returns npos and the
  // whole list is compared.
  const std::string_view first = list.substr(0, list.find(','));
  return first == "null";
}

// Logs the reason and hands back a working backend, so a missing device does not stop the program.
std::unique_ptr<AudioSystem> SilentFallback(Log& log, std::string_view why) {
  log.Write(fmt::format("audio: {}; playing silently", why));
  return std::make_unique<NullAudio>();
}

}  // namespace

// Unlike CreateAudioSystem, this does not fall back to silence: it returns nullptr with the reason
// in `whyNot`, so the caller knows it has no samples to render.
std::unique_ptr<LoopbackAudio> CreateLoopbackAudio(int sampleRate, int channels,
                                                   std::string& whyNot) {
  std::unique_ptr<OpenAlOutput> output = OpenAlOutput::OpenLoopback(sampleRate, channels, whyNot);
  if (!output) return nullptr;
  return std::make_unique<OpenAlAudio>(std::move(output), true, sampleRate, channels);
}

// Failures to open an output end in SilentFallback, so callers get a usable system without
// checking for nullptr.
std::unique_ptr<AudioSystem> CreateAudioSystem(Log& log, AudioBackendChoice choice) {
  switch (choice.kind) {
    case AudioBackendChoice::Kind::Null:
      return std::make_unique<NullAudio>();
    case AudioBackendChoice::Kind::Loopback: {
      std::string whyNot;
      if (auto loopback = CreateLoopbackAudio(choice.sampleRate, choice.channels, whyNot)) {
        return loopback;
      }
      return SilentFallback(log, whyNot);
    }
    case AudioBackendChoice::Kind::Device:
      break;
  }
  // Tested before a device is opened, and only for the Device choice; a loopback request has
  // already returned by now.
  if (NullDriverRequested()) return SilentFallback(log, "ALSOFT_DRIVERS=null asks for no sound device");
  std::string whyNot;
  std::unique_ptr<OpenAlOutput> output = OpenAlOutput::OpenDevice(whyNot);
  if (!output) return SilentFallback(log, whyNot);
  log.Write(fmt::format("audio: playing on '{}'", output->deviceName()));
  // The device's rate is not queried, so sampleRate() reports 0 here.
  return std::make_unique<OpenAlAudio>(std::move(output), false, 0, 2);
}

}  // namespace engine
