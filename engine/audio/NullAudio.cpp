/*
 * Runs the same AudioCore as the OpenAL backend, but on an output that makes no sound. Calls are
 * forwarded to the core, while the voice count comes from the output.
 */
#include "engine/audio/AudioCore.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullVoiceOutput.h"

namespace engine {

struct NullAudio::Parts {
  NullVoiceOutput output;
  // Declared after `output`, which it is built on, so it is also destroyed first.
  AudioCore core{output};
};

NullAudio::NullAudio() : parts_(std::make_unique<Parts>()) {}
// Defined here because unique_ptr needs the complete Parts to delete it.
NullAudio::~NullAudio() = default;

void NullAudio::Update(World& world) { parts_->core.Update(world); }
void NullAudio::SetPaused(bool paused) { parts_->core.SetPaused(paused); }
bool NullAudio::paused() const { return parts_->core.paused(); }
void NullAudio::Attach(AudioSource& source) { parts_->core.Attach(source); }
void NullAudio::Detach(AudioSource& source) { parts_->core.Detach(source); }
void NullAudio::Attach(AudioListener& listener) { parts_->core.Attach(listener); }
void NullAudio::Detach(AudioListener& listener) { parts_->core.Detach(listener); }
int NullAudio::voiceCount() const { return parts_->output.voiceCount(); }

}  // namespace engine
