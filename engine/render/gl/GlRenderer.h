#pragma once
// The OpenGL renderer: plans each frame (FramePlan), draws the cameras into an offscreen
// framebuffer at the quality level's scale, brings it to the output through the
// post-processing pass or a blit, draws the overlays over it at full size, and writes captures.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/gl/GlApi.h"

#include "engine/render/DrawList2D.h"
#include "engine/render/FramePlan.h"
#include "engine/render/GlRendererFactory.h"
#include "engine/render/gl/GlOverlayPass.h"
#include "engine/render/gl/GlPostProcess.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlTargets.h"

namespace engine::gl {

class GlRenderer final : public Renderer {
 public:
  explicit GlRenderer(const GlRendererOptions& options);
  ~GlRenderer() override;
  // Compiles the shaders; false with `error` set when the context cannot run them.
  bool Initialise(std::string& error);

  void RenderFrame(World& world) override;
  bool headless() const override { return false; }
  void RequestCapture(std::filesystem::path file) override { captures_.push_back(std::move(file)); }

  const GlResources& resources() const { return resources_; }

 private:
  struct SceneUniforms {
    GLint model, normalMatrix, viewProjection, eye, colour, vertexColours, lit, twoSided;
    GLint sunDirection, sunColour, ambientSky, ambientGround, pointCount, pointPositions, pointColours;
    GLint fogColour, fogRange, fogAmount, atlasCell;
  };
  // A build of the scene shaders and where its uniforms are.
  struct SceneProgram {
    GlProgram program;
    SceneUniforms uniforms{};
  };
  bool BuildSceneProgram(SceneProgram& out, bool atlasCells, std::string& problem);
  // Sets what every object of a frame (`light`) or of a pass shares, on both builds.
  void SetFrameUniforms(const SceneLighting& light);
  void SetPassUniforms(const CameraPass& pass);
  void DrawPass(const CameraPass& pass, float scale);
  // `lines`: as triangle edges (wireframe).
  void DrawItems(const std::vector<DrawItem>& items, bool lines);
  void SetCulling(bool cull);
  void WriteCaptures(glm::ivec2 size);
  void Report(const std::string& line) const;

  GlRendererOptions options_;
  bool gles_ = false;
  SceneProgram scene_;       // as the shaders stand
  SceneProgram sceneCells_;  // for materials laid as a grid of atlas frames
  GlResources resources_;
  GlTargets targets_;
  GlPostProcess post_;
  GlOverlayPass overlay_;
  GLuint emptyVao_ = 0;
  FramePlan plan_;
  DrawList2D overlayList_;
  std::vector<std::filesystem::path> captures_;
  std::vector<std::uint8_t> captureScratch_;
  long long frame_ = 0;
  int cullState_ = -1;  // -1: unknown
};

}  // namespace engine::gl
