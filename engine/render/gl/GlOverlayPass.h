#pragma once
// Draws a flat draw list over the picture in screen pixels, alpha-blended, batch by batch.

#include <string>

#include "engine/render/DrawList2D.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlResources.h"

namespace engine::gl {

class GlOverlayPass {
 public:
  GlOverlayPass() = default;
  ~GlOverlayPass();
  GlOverlayPass(const GlOverlayPass&) = delete;
  GlOverlayPass& operator=(const GlOverlayPass&) = delete;

  bool Build(bool gles, std::string& error);
  // Into the bound draw framebuffer. Returns the draw calls made.
  int Draw(const DrawList2D& list, glm::ivec2 screenSize, GlResources& resources);

 private:
  GlProgram program_;
  GLint screen_ = -1;
  GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
};

}  // namespace engine::gl
