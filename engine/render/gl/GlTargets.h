#pragma once
// The offscreen framebuffers of a frame: the 3D picture at the quality level's render scale
// (multisampled when the level asks, then resolved), and two small ones for the bloom.

#include <glm/glm.hpp>

#include "engine/render/gl/GlApi.h"

namespace engine::gl {

class GlTargets {
 public:
  GlTargets() = default;
  ~GlTargets();
  GlTargets(const GlTargets&) = delete;
  GlTargets& operator=(const GlTargets&) = delete;

  // Makes the framebuffers again only when the size or the samples change.
  void Ensure(glm::ivec2 sceneSize, int samples);
  // Where the cameras draw.
  GLuint drawFramebuffer() const { return samples_ > 0 ? msaaFramebuffer_ : sceneFramebuffer_; }
  // Multisampled pixels into the scene texture (nothing to do without multisampling).
  void Resolve();

  GLuint sceneFramebuffer() const { return sceneFramebuffer_; }
  GLuint sceneTexture() const { return sceneTexture_; }
  glm::ivec2 sceneSize() const { return size_; }

  // A quarter of the scene size; made on first use.
  void EnsureBloom();
  GLuint bloomFramebuffer(int i) const { return bloomFramebuffers_[i]; }
  GLuint bloomTexture(int i) const { return bloomTextures_[i]; }
  glm::ivec2 bloomSize() const { return bloomSize_; }

 private:
  void Free();
  void FreeBloom();

  glm::ivec2 size_{0};
  int samples_ = -1;
  int maxSamples_ = -1;  // asked once
  GLuint sceneFramebuffer_ = 0, sceneTexture_ = 0, sceneDepth_ = 0;
  GLuint msaaFramebuffer_ = 0, msaaColour_ = 0, msaaDepth_ = 0;
  GLuint bloomFramebuffers_[2] = {0, 0}, bloomTextures_[2] = {0, 0};
  glm::ivec2 bloomSize_{0};
};

}  // namespace engine::gl
