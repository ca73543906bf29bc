#pragma once
// The post-processing pass: the scene texture (at render scale) to the output at full size, with
// a quarter-size bloom, exposure and tone curve, and a vignette. Without post-processing the
// renderer blits instead.

#include <string>

#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlTargets.h"

namespace engine {
class PostProcessVolume;
}

namespace engine::gl {

class GlPostProcess {
 public:
  bool Build(bool gles, std::string& error);
  // Draws into `output` (bound as the draw framebuffer) over `outputSize`; the glow only when
  // `allowBloom` (the quality level's). Returns draw calls.
  int Run(GlTargets& targets, const PostProcessVolume& volume, bool allowBloom, GLuint output,
          glm::ivec2 outputSize, GLuint emptyVao);

 private:
  GlProgram bright_, blur_, composite_;
  GLint brightTexel_ = -1, brightThreshold_ = -1, blurStep_ = -1;
  GLint compositeBloom_ = -1, compositeExposure_ = -1, compositeVignette_ = -1;
};

}  // namespace engine::gl
