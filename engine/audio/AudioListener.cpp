/*
 * Keeps the listener registered while it is enabled, remembering in system_ which audio system
 * took it so that the same one is told when it leaves.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Registration.h"
#include "engine/core/Services.h"

namespace engine {

AudioListener::~AudioListener() {
  if (system_) system_->Detach(*this);
}

void AudioListener::OnEnable() {
  system_ = services().audio;
  if (system_) system_->Attach(*this);
}

void AudioListener::OnDisable() {
  if (system_) system_->Detach(*this);
  // Cleared so that the destructor does not detach again.
  system_ = nullptr;
}

REGISTER_COMPONENT(AudioListener);

}  // namespace engine
