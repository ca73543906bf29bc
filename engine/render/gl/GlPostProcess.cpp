/*
 * Turns the drawn scene texture into the finished picture with three shader programs, each run as
 * a three-vertex draw. Build compiles them and looks up their uniforms, and has to succeed before
 * Run is called. Run passes the image along: bright parts into bloom texture 0, a sideways blur
 * into 1, a downward blur back into 0, then scene and glow together into the output. It sets the
 * GL state it needs and does not put the old state back.
 */
#include "engine/render/gl/GlPostProcess.h"

#include <algorithm>

#include "engine/render/PostProcessVolume.h"
#include "engine/render/gl/GlShaderSources.h"

namespace engine::gl {

namespace {

// A sampler's unit is kept in the program object, so setting it once at build time is enough.
// glUniform1i acts on the program in use, hence the glUseProgram first.
void BindSampler(const GlProgram& program, const char* name, int unit) {
  glUseProgram(program.id());
  glUniform1i(program.Uniform(name), unit);
}

}  // namespace

bool GlPostProcess::Build(bool gles, std::string& error) {
  if (!bright_.Build(gles, kFullScreenVertex, kBrightFragment, error) ||
      !blur_.Build(gles, kFullScreenVertex, kBlurFragment, error) ||
      !composite_.Build(gles, kFullScreenVertex, kCompositeFragment, error)) {
    return false;
  }
  BindSampler(bright_, "uSource", 0);
  brightTexel_ = bright_.Uniform("uTexel");
  brightThreshold_ = bright_.Uniform("uThreshold");
  BindSampler(blur_, "uSource", 0);
  blurStep_ = blur_.Uniform("uStep");
  BindSampler(composite_, "uScene", 0);
  BindSampler(composite_, "uBloom", 1);
  compositeBloom_ = composite_.Uniform("uBloomStrength");
  compositeExposure_ = composite_.Uniform("uExposure");
  compositeVignette_ = composite_.Uniform("uVignette");
  glUseProgram(0);
  return true;
}

int GlPostProcess::Run(GlTargets& targets, const PostProcessVolume& volume, bool allowBloom, GLuint output,
                       glm::ivec2 outputSize, GLuint emptyVao) {
  int draws = 0;
  glBindVertexArray(emptyVao);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  const bool bloom = allowBloom && volume.bloom > 0.0f;
  if (bloom) {
    targets.EnsureBloom();
    const glm::ivec2 size = targets.bloomSize();
    glViewport(0, 0, size.x, size.y);
    // Bright parts, a quarter size.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targets.bloomFramebuffer(0));
    glUseProgram(bright_.id());
    const glm::ivec2 scene = targets.sceneSize();
    glUniform2f(brightTexel_, 1.0f / static_cast<float>(scene.x), 1.0f / static_cast<float>(scene.y));
    glUniform1f(brightThreshold_, std::clamp(volume.bloomThreshold, 0.0f, 0.99f));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, targets.sceneTexture());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Blurred across, then down.
    glUseProgram(blur_.id());
    // Sampling a texture while drawing into it is undefined in OpenGL, so the two bloom targets
    // swap roles; the result ends up in texture 0.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targets.bloomFramebuffer(1));
    glBindTexture(GL_TEXTURE_2D, targets.bloomTexture(0));
    glUniform2f(blurStep_, 1.0f / static_cast<float>(size.x), 0.0f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targets.bloomFramebuffer(0));
    glBindTexture(GL_TEXTURE_2D, targets.bloomTexture(1));
    glUniform2f(blurStep_, 0.0f, 1.0f / static_cast<float>(size.y));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    draws += 3;
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output);
  glViewport(0, 0, outputSize.x, outputSize.y);
  glUseProgram(composite_.id());
  glUniform1f(compositeBloom_, bloom ? volume.bloom : 0.0f);
  glUniform1f(compositeExposure_, std::max(volume.exposure, 0.0f));
  glUniform1f(compositeVignette_, std::clamp(volume.vignette, 0.0f, 1.0f));
  glActiveTexture(GL_TEXTURE1);
  // With bloom off, EnsureBloom has not been called this frame, so the scene texture fills unit 1
  // and goes with a strength of 0.
  glBindTexture(GL_TEXTURE_2D, bloom ? targets.bloomTexture(0) : targets.sceneTexture());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, targets.sceneTexture());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  return draws + 1;
}

}  // namespace engine::gl
