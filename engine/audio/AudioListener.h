#pragma once
// Where spatial sources are heard from: put one on the active camera. The most recently enabled
// listener is used; without any, the object tagged "MainCamera", then the first object with an
// enabled camera, then the origin facing forward.

#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class AudioListener : public Component {
 public:
  ~AudioListener() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioCore;
  AudioSystem* system_ = nullptr;
};

}  // namespace engine
