/*
 * Plays voices as OpenAL sources, on the default sound device or on a loopback device that mixes
 * into a caller's buffer. The two open functions hand a fresh device to an AlOutput, which then
 * owns it, and return the object only once its context exists. Starting a voice finds or uploads
 * the clip's buffer, attaches it to a new source and sends its parameters; later changes go out as
 * differences from the last ones sent. BeginUpdate must run before the other calls of an update,
 * because several of them use whichever context is current.
 */
#include "engine/audio/OpenAlOutput.h"

#include "engine/audio/AlExtensions.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

// Our world is left-handed (z forward), OpenAL's right-handed (-z forward).
void ToAl(Vec3 v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  // Only z flips: a point at z = 5, ahead in our world, becomes z = -5, ahead in OpenAL's.
  out[2] = -v.z;
}

class AlOutput final : public OpenAlOutput {
 public:
  AlOutput(ALCdevice* device, bool loopback, int channels)
      : device_(device), loopback_(loopback), channels_(channels) {}

  // Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a source.
  // The context is detached before it is destroyed, and the device closes last. If CreateContext
  // failed, context_ is null and only the device is left to close.
  ~AlOutput() override {
    if (context_) {
      MakeCurrent();
      for (auto& [id, source] : sources_) DeleteSource(source.id);
      for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context_);
    }
    alcCloseDevice(device_);
  }

  bool CreateContext(const ALCint* attributes, std::string& whyNot) {
    context_ = alcCreateContext(device_, attributes);
    if (!context_) {
      whyNot = fmt::format("OpenAL made no context (error {:#x})",
                           static_cast<unsigned>(alcGetError(device_)));
      return false;
    }
    // The al* calls below, the extension query included, need a current context.
    MakeCurrent();
    // With rolloff 1, gain is minDistance / distance: at minDistance 1, a voice 10 away plays at
    // 0.1. Beyond maxDistance it gets no quieter.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    floatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    if (alcIsExtensionPresent(device_, "ALC_SOFT_device_clock") == ALC_TRUE) {
      clock64_ = reinterpret_cast<LPALCGETINTEGER64VSOFT>(
          alcGetProcAddress(device_, "alcGetInteger64vSOFT"));
    }
    if (loopback_) {
      render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
          alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
      settle_ = 0.0;  // rendering is synchronous: once the clock moved, the ramp was mixed
    } else {
      // ALC_REFRESH counts mix periods per second: 50 gives 2 / 50 = 0.04 s. If it stays 0, 0.05 s
      // is used.
      ALCint refresh = 0;
      alcGetIntegerv(device_, ALC_REFRESH, 1, &refresh);
      // A change waits for the period being mixed, then ramps over the next one.
      settle_ = refresh > 0 ? 2.0 / refresh : 0.05;
    }
    return true;
  }

  std::string deviceName() const override {
    const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
  }

  void Render(float* out, int frames) override {
    // render_ is set only for loopback; without it the buffer is filled with silence, frames *
    // channels_ floats. A negative frame count writes nothing.
    if (!render_ || frames <= 0) {
      std::fill(out, out + std::max(frames, 0) * channels_, 0.0f);
      return;
    }
    render_(device_, out, frames);
  }

  void BeginUpdate(double frameSeconds) override {
    MakeCurrent();
    // A negative frame length counts as 0, so this clock cannot run backwards.
    fallbackClock_ += std::max(frameSeconds, 0.0);
  }

  double clock() const override {
    // The device clock counts nanoseconds: 1,500,000,000 becomes 1.5 s. Without it, the frame time
    // summed in BeginUpdate stands in.
    if (clock64_) {
      ALCint64SOFT nanoseconds = 0;
      clock64_(device_, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
      return static_cast<double>(nanoseconds) * 1e-9;
    }
    return fallbackClock_;
  }

  double settleSeconds() const override { return settle_; }

  int Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override {
    MakeCurrent();
    const ALuint buffer = BufferFor(clip);
    if (buffer == 0) return -1;
    // Clears any older error, so the check below sees only what alGenSources did.
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) return -1;
    alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
    Source& source = sources_[next_];
    source.id = id;
    // A full write, because `last` still holds defaults that were never sent to this source.
    Write(source, params, true);
    alSourcePlay(id);
    // The handle advances only on success, so a failed start uses none up.
    return next_++;
  }

  void Apply(int voice, const VoiceParams& params) override {
    if (Source* s = Find(voice)) Write(*s, params, false);
  }

  void Pause(int voice) override {
    if (Source* s = Find(voice)) alSourcePause(s->id);
  }

  // Meant for paused voices: alSourcePlay continues a paused source but restarts one that is
  // already playing.
  void Resume(int voice) override {
    if (Source* s = Find(voice)) alSourcePlay(s->id);
  }

  void Release(int voice) override {
    auto it = sources_.find(voice);
    if (it == sources_.end()) return;
    MakeCurrent();
    DeleteSource(it->second.id);
    sources_.erase(it);
  }

  // An unknown or released handle counts as finished; a paused voice does not.
  bool Finished(int voice) const override {
    auto it = sources_.find(voice);
    if (it == sources_.end()) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.id, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
  }

  void SetListener(const ListenerPose& pose) override {
    ALfloat position[3];
    ToAl(pose.position, position);
    // Six floats, forward then up, both with z flipped like the positions.
    ALfloat orientation[6];
    ToAl(pose.forward, orientation);
    ToAl(pose.up, orientation + 3);
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_ORIENTATION, orientation);
  }

  void EndUpdate() override {
    // Buffers of clips that are gone: no voice holds them (voices keep their clips alive).
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.id);
        it = buffers_.erase(it);
      } else {
        ++it;
      }
    }
  }

  int voiceCount() const override { return static_cast<int>(sources_.size()); }

 private:
  struct Source {
    ALuint id = 0;
    VoiceParams last;
  };
  // The clip is held weakly, so this cache never keeps it alive; its expiry is the signal to
  // delete the buffer. Voices of the same clip share one buffer.
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint id = 0;
  };

  void MakeCurrent() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  }

  Source* Find(int voice) {
    auto it = sources_.find(voice);
    return it == sources_.end() ? nullptr : &it->second;
  }

  // Stopping comes first because a playing source refuses a buffer change; detaching then releases
  // the buffer for deletion.
  static void DeleteSource(ALuint id) {
    alSourceStop(id);
    alSourcei(id, AL_BUFFER, 0);
    alDeleteSources(1, &id);
  }

  // Returns 0 for a null or empty clip and when OpenAL fails, which Start turns into -1.
  ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || clip->frameCount() == 0) return 0;
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) {
      if (!it->second.clip.expired()) return it->second.id;
      // A clip that went, and a new one at the same address.
      alDeleteBuffers(1, &it->second.id);
      buffers_.erase(it);
    }
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    if (floatBuffers_) {
      const std::vector<float>& samples = clip->samples();
      alBufferData(id, AL_FORMAT_MONO_FLOAT32, samples.data(),
                   static_cast<ALsizei>(samples.size() * sizeof(float)), clip->sampleRate());
    } else {
      // A temporary is enough, as alBufferData copies the samples before returning.
      const std::vector<std::int16_t> samples = clip->Pcm16();
      alBufferData(id, AL_FORMAT_MONO16, samples.data(),
                   static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), clip->sampleRate());
    }
    if (alGetError() != AL_NO_ERROR) {
      // Nothing is cached on failure, so a later start of this clip tries the upload again.
      alDeleteBuffers(1, &id);
      return 0;
    }
    buffers_[clip.get()] = Buffer{clip, id};
    return id;
  }

  // Sends only what changed: every call makes OpenAL recompute the voice.
  static void Write(Source& s, const VoiceParams& p, bool all) {
    // `o` refers to s.last itself, so s.last may be overwritten only after the last comparison.
    const VoiceParams& o = s.last;
    if (all || p.gain != o.gain) alSourcef(s.id, AL_GAIN, p.gain);
    if (all || p.pitch != o.pitch) alSourcef(s.id, AL_PITCH, p.pitch);
    if (all || p.looping != o.looping) alSourcei(s.id, AL_LOOPING, p.looping ? AL_TRUE : AL_FALSE);
    if (all || p.spatial != o.spatial) {
      // 2D: at the listener, so neither distance nor direction changes it.
      alSourcei(s.id, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
      alSourcef(s.id, AL_ROLLOFF_FACTOR, p.spatial ? 1.0f : 0.0f);
      if (!p.spatial) alSource3f(s.id, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
    // A switch from 2D to spatial resends even an equal position. A voice at (0, 0, 5) that went
    // 2D had its source moved to the origin, and comparing positions alone would leave it there.
    if (p.spatial && (all || p.position != o.position || p.spatial != o.spatial)) {
      ALfloat position[3];
      ToAl(p.position, position);
      alSourcefv(s.id, AL_POSITION, position);
    }
    if (all || p.minDistance != o.minDistance) alSourcef(s.id, AL_REFERENCE_DISTANCE, p.minDistance);
    if (all || p.maxDistance != o.maxDistance) alSourcef(s.id, AL_MAX_DISTANCE, p.maxDistance);
    s.last = p;
  }

  ALCdevice* device_;
  ALCcontext* context_ = nullptr;
  bool loopback_;
  int channels_;
  bool floatBuffers_ = false;
  LPALCGETINTEGER64VSOFT clock64_ = nullptr;
  LPALCRENDERSAMPLESSOFT render_ = nullptr;
  double settle_ = 0.0;
  double fallbackClock_ = 0.0;
  std::unordered_map<int, Source> sources_;
  // The address serves only as a key and may be reused by a later clip, so the weak pointer
  // decides whether an entry still applies.
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  int next_ = 0;
};

}  // namespace

std::unique_ptr<OpenAlOutput> OpenAlOutput::OpenDevice(std::string& whyNot) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    whyNot = "OpenAL found no sound device";
    return nullptr;
  }
  auto output = std::make_unique<AlOutput>(device, false, 2);
  // On failure the unique_ptr destroys the output, which closes the device.
  if (!output->CreateContext(nullptr, whyNot)) return nullptr;
  return output;
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::OpenLoopback(int sampleRate, int channels,
                                                         std::string& whyNot) {
  // Asked with a null device, since none is open yet.
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
    whyNot = "this OpenAL has no loopback device (ALC_SOFT_loopback is missing)";
    return nullptr;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  if (!open || !supported) {
    whyNot = "this OpenAL names ALC_SOFT_loopback but lacks its functions";
    return nullptr;
  }
  if (channels != 1 && channels != 2) {
    whyNot = fmt::format("a loopback device mixes 1 or 2 channels, not {}", channels);
    return nullptr;
  }
  ALCdevice* device = open(nullptr);
  if (!device) {
    whyNot = "OpenAL refused to open a loopback device";
    return nullptr;
  }
  const ALCint layout = channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
  // Made before the format check so that both failure returns below close the device.
  auto output = std::make_unique<AlOutput>(device, true, channels);
  if (supported(device, sampleRate, layout, ALC_FLOAT_SOFT) != ALC_TRUE) {
    whyNot = fmt::format("the loopback device cannot mix {} Hz float samples", sampleRate);
    return nullptr;
  }
  // No limiter and no HRTF: what we measure is what the sources play.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, layout,      ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,           ALC_FREQUENCY, sampleRate,
                               ALC_HRTF_SOFT,            ALC_FALSE,   ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE,                0};
  // The attributes are name and value pairs ended by 0; the context must be made with the format
  // just checked, as Render asks for frames in it.
  if (!output->CreateContext(attributes, whyNot)) return nullptr;
  return output;
}

}  // namespace engine
