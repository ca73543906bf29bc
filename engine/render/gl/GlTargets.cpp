/*
 * Builds and frees the offscreen framebuffers of a frame. Ensure comes first and fixes the size
 * and sample count; after the cameras have drawn, Resolve brings multisampled colour into the
 * scene texture, and EnsureBloom derives two small targets from the stored size. Ensure and
 * EnsureBloom return early when nothing has changed, and otherwise leave a framebuffer of their
 * own bound, so callers must bind the one they want.
 */
#include "engine/render/gl/GlTargets.h"

#include <algorithm>

namespace engine::gl {

namespace {

// The contents are undefined until something is drawn. Linear filtering serves the shaders that
// sample between pixels, and clamping keeps blur taps beyond one edge from fetching the opposite
// one.
GLuint ColourTexture(glm::ivec2 size) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

GLuint Renderbuffer(glm::ivec2 size, int samples, GLenum format) {
  GLuint buffer = 0;
  glGenRenderbuffers(1, &buffer);
  glBindRenderbuffer(GL_RENDERBUFFER, buffer);
  if (samples > 0) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
  }
  return buffer;
}

}  // namespace

GlTargets::~GlTargets() { Free(); }

// Zeroing the names makes a second call harmless, as GL ignores 0.
void GlTargets::Free() {
  FreeBloom();
  glDeleteFramebuffers(1, &sceneFramebuffer_);
  glDeleteTextures(1, &sceneTexture_);
  glDeleteRenderbuffers(1, &sceneDepth_);
  glDeleteFramebuffers(1, &msaaFramebuffer_);
  glDeleteRenderbuffers(1, &msaaColour_);
  glDeleteRenderbuffers(1, &msaaDepth_);
  sceneFramebuffer_ = sceneTexture_ = sceneDepth_ = msaaFramebuffer_ = msaaColour_ = msaaDepth_ = 0;
}

void GlTargets::FreeBloom() {
  glDeleteFramebuffers(2, bloomFramebuffers_);
  glDeleteTextures(2, bloomTextures_);
  bloomFramebuffers_[0] = bloomFramebuffers_[1] = bloomTextures_[0] = bloomTextures_[1] = 0;
  // A zero size never equals the wanted one, which is at least 1 by 1, so EnsureBloom builds
  // again.
  bloomSize_ = glm::ivec2(0);
}

void GlTargets::Ensure(glm::ivec2 sceneSize, int samples) {
  sceneSize = glm::max(sceneSize, glm::ivec2(1));
  if (samples > 0 && maxSamples_ < 0) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    maxSamples_ = maxSamples;
  }
  // Asking for 8 with a limit of 4 gives 4. If the limit has not been queried it is -1, and the
  // outer max turns that into 0.
  samples = std::max(std::min(samples, maxSamples_), 0);
  // samples_ starts at -1, so the first call always gets past this test.
  if (sceneSize == size_ && samples == samples_) return;
  Free();
  size_ = sceneSize;
  samples_ = samples;

  sceneTexture_ = ColourTexture(size_);
  sceneDepth_ = Renderbuffer(size_, 0, GL_DEPTH_COMPONENT24);
  glGenFramebuffers(1, &sceneFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTexture_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);

  // Colour and depth use the same sample count, which a framebuffer needs to be complete.
  if (samples_ > 0) {
    msaaColour_ = Renderbuffer(size_, samples_, GL_RGBA8);
    msaaDepth_ = Renderbuffer(size_, samples_, GL_DEPTH_COMPONENT24);
    glGenFramebuffers(1, &msaaFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

// Copies colour only, so the scene framebuffer's depth is not filled. Both rectangles are the same
// size, as a multisample resolve requires.
void GlTargets::Resolve() {
  if (samples_ <= 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFramebuffer_);
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GlTargets::EnsureBloom() {
  // 1280 by 720 gives 320 by 180; a side under 4 would divide to 0, hence the minimum of 1.
  const glm::ivec2 wanted = glm::max(size_ / 4, glm::ivec2(1));
  if (wanted == bloomSize_) return;
  FreeBloom();
  bloomSize_ = wanted;
  for (int i = 0; i < 2; ++i) {
    bloomTextures_[i] = ColourTexture(bloomSize_);
    glGenFramebuffers(1, &bloomFramebuffers_[i]);
    glBindFramebuffer(GL_FRAMEBUFFER, bloomFramebuffers_[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, bloomTextures_[i], 0);
  }
}

}  // namespace engine::gl
