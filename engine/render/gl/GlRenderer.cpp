/*
 * Draws a frame of the world with OpenGL: a plan of camera passes is built, each pass is drawn
 * into a scene target at render scale, and the result is post-processed or blitted to the output,
 * with the overlay on top at full size. Initialise has to succeed first, since it builds the
 * programs the later steps use. Two builds of the scene shader exist, one for atlas cells, and
 * uniforms belong to a program, so frame and pass values are set on both before DrawItems switches
 * between them. The calls share GL state, so their order matters.
 */
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <system_error>

#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/gl/GlShaderSources.h"

namespace engine {

std::unique_ptr<Renderer> CreateGlRenderer(const GlRendererOptions& options, std::string& error) {
  auto renderer = std::make_unique<gl::GlRenderer>(options);
  if (!renderer->Initialise(error)) return nullptr;
  return renderer;
}

namespace gl {

namespace {

// Rounds to whole pixels and keeps each side at 1 or more: 1279.6 x 0.2 becomes 1280 x 1.
// RenderFrame divides by the screen width, which therefore cannot be 0.
glm::ivec2 Pixels(Vec2 size) {
  return glm::max(glm::ivec2(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y))),
                  glm::ivec2(1));
}

}  // namespace

GlRenderer::GlRenderer(const GlRendererOptions& options) : Renderer(options.drawableSize), options_(options) {}

GlRenderer::~GlRenderer() { glDeleteVertexArrays(1, &emptyVao_); }

void GlRenderer::Report(const std::string& line) const {
  if (options_.log) {
    options_.log->Warning(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

bool GlRenderer::Initialise(std::string& error) {
  gles_ = !gl::IsDesktopGl();
  const int version = gl::GlVersion();
  // Versions are major * 10 + minor, so OpenGL 3.2 arrives as 32 and is refused, while OpenGL ES
  // 3.0 passes as 30.
  if ((gles_ && version < 30) || (!gles_ && version < 33)) {
    error = fmt::format("the renderer needs OpenGL 3.3 or OpenGL ES 3.0; this context offers {} {}.{}",
                        gles_ ? "OpenGL ES" : "OpenGL", version / 10, version % 10);
    return false;
  }
  std::string problem;
  if (!BuildSceneProgram(scene_, false, problem) || !BuildSceneProgram(sceneCells_, true, problem) ||
      !post_.Build(gles_, problem) || !overlay_.Build(gles_, problem)) {
    error = "the renderer's shaders do not build: " + problem;
    return false;
  }
  glGenVertexArrays(1, &emptyVao_);
  // OpenGL keeps an error recorded until it is asked for, so this one check covers the setup calls
  // above.
  if (const GLenum problemCode = glGetError(); problemCode != GL_NO_ERROR) {
    error = fmt::format("OpenGL error 0x{:x} while setting up the renderer", problemCode);
    return false;
  }
  return true;
}

// The define goes in front of both stages, so vertex and fragment shader agree on whether atlas
// cells are compiled in.
bool GlRenderer::BuildSceneProgram(SceneProgram& out, bool atlasCells, std::string& problem) {
  const std::string define = atlasCells ? "#define ATLAS_CELLS\n" : "";
  if (!out.program.Build(gles_, define + kSceneVertex, define + kSceneFragment, problem)) return false;
  const GlProgram& p = out.program;
  // Filled by position: this order must match the fields of SceneUniforms. A name the build does
  // not use gives location -1, which glUniform calls silently ignore.
  out.uniforms = SceneUniforms{p.Uniform("uModel"), p.Uniform("uNormalMatrix"), p.Uniform("uViewProjection"),
                               p.Uniform("uEye"), p.Uniform("uColour"), p.Uniform("uVertexColours"),
                               p.Uniform("uLit"), p.Uniform("uTwoSided"), p.Uniform("uSunDirection"),
                               p.Uniform("uSunColour"), p.Uniform("uAmbientSky"), p.Uniform("uAmbientGround"),
                               p.Uniform("uPointCount"), p.Uniform("uPointPositions"), p.Uniform("uPointColours"),
                               p.Uniform("uFogColour"), p.Uniform("uFogRange"), p.Uniform("uFogAmount"),
                               p.Uniform("uAtlasCell")};
  glUseProgram(p.id());
  // DrawItems binds material textures on unit 0, so the sampler is pointed there once for the
  // program's life.
  glUniform1i(p.Uniform("uTexture"), 0);
  glUseProgram(0);
  return true;
}

void GlRenderer::SetFrameUniforms(const SceneLighting& light) {
  // The light's direction is turned round to point towards the sun. Without a sun the vector is
  // straight up, still of unit length, and the colour is black.
  const Vec3 toSun = light.hasSun ? -light.sunDirection : Vec3(0.0f, 1.0f, 0.0f);
  const Vec3 sunColour = light.hasSun ? light.sunColour : Vec3(0.0f);
  for (const SceneProgram* build : {&sceneCells_, &scene_}) {
    const SceneUniforms& u = build->uniforms;
    glUseProgram(build->program.id());
    glUniform3fv(u.sunDirection, 1, glm::value_ptr(toSun));
    glUniform3fv(u.sunColour, 1, glm::value_ptr(sunColour));
    glUniform3fv(u.ambientSky, 1, glm::value_ptr(light.ambientSky));
    glUniform3fv(u.ambientGround, 1, glm::value_ptr(light.ambientGround));
  }
}

void GlRenderer::SetPassUniforms(const CameraPass& pass) {
  // Zero-filled because the whole arrays are uploaded below, whatever the count. The pass may hold
  // at most kMaxPointLights lights, or the loop would write past their end.
  std::array<Vec4, kMaxPointLights> positions{};
  std::array<Vec3, kMaxPointLights> colours{};
  for (int i = 0; i < pass.pointLightCount; ++i) {
    const PointLightData& p = pass.pointLights[static_cast<std::size_t>(i)];
    // The fourth component carries the inverse of the range, so a range of 10 is sent as 0.1.
    positions[static_cast<std::size_t>(i)] = Vec4(p.position, 1.0f / p.range);
    colours[static_cast<std::size_t>(i)] = p.colour;
  }
  for (const SceneProgram* build : {&sceneCells_, &scene_}) {
    const SceneUniforms& u = build->uniforms;
    glUseProgram(build->program.id());
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
    glUniform3fv(u.eye, 1, glm::value_ptr(pass.position));
    if (pass.fog.enabled) {
      // Fog from 20 to 70 gives a span of 50 and a factor of 0.02. The lower limit avoids a
      // division by zero when both ends coincide.
      const float span = std::max(pass.fog.end - pass.fog.start, 1e-3f);
      glUniform3f(u.fogColour, pass.fog.colour.r, pass.fog.colour.g, pass.fog.colour.b);
      glUniform2f(u.fogRange, pass.fog.start, 1.0f / span);
    } else {
      glUniform2f(u.fogRange, 1e30f, 0.0f);
    }
    glUniform1i(u.pointCount, pass.pointLightCount);
    glUniform4fv(u.pointPositions, kMaxPointLights, glm::value_ptr(positions[0]));
    glUniform3fv(u.pointColours, kMaxPointLights, glm::value_ptr(colours[0]));
  }
}

// Skips the GL call when the state is already right. This holds only while culling is changed
// through here; code that changes it directly must be followed by cullState_ = -1 before the next
// use.
void GlRenderer::SetCulling(bool cull) {
  if (cullState_ == static_cast<int>(cull)) return;
  if (cull) {
    glEnable(GL_CULL_FACE);
  } else {
    glDisable(GL_CULL_FACE);
  }
  cullState_ = static_cast<int>(cull);
}

void GlRenderer::RenderFrame(World& world) {
  stats_ = FrameStats{};
  const Services& services = world.services();
  const double alpha = services.time ? std::clamp(services.time->physicsAlpha(), 0.0, 1.0) : 1.0;
  const QualityLevel& level = quality();
  // The plan outlives the frame, so the override is passed on every time; the other branch hands
  // over no camera, so that an earlier one does not linger.
  if (cameraOverride()) {
    plan_.OverrideCamera(mainCamera(), cameraOverride()->position, cameraOverride()->rotation);
  } else {
    plan_.OverrideCamera(nullptr, Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  plan_.Build(registry(), services.poses, alpha, screenSize(), level);

  const glm::ivec2 screen = Pixels(screenSize());
  // At a render scale of 0.5 a 1920 x 1080 screen is drawn at 960 x 540. The clamp keeps the scene
  // from being larger than the screen.
  const glm::ivec2 sceneSize = Pixels(Vec2(screen) * std::clamp(level.renderScale, 0.1f, 1.0f));
  targets_.Ensure(sceneSize, level.msaaSamples);

  glBindFramebuffer(GL_FRAMEBUFFER, targets_.drawFramebuffer());
  glViewport(0, 0, sceneSize.x, sceneSize.y);
  // glClear obeys the scissor and the write masks, so these are opened before anything is cleared.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Each pass does its own clearing; with no camera there is none, and the target would keep old
  // contents.
  if (plan_.passCount() == 0) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // Our triangles turn clockwise on screen when seen from outside (see Primitives.h).
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Matches neither on nor off, so the first SetCulling of the frame reaches OpenGL. The end of
  // the scene drawing and the post-processing pass both disable culling without telling the cache.
  cullState_ = -1;
  SetFrameUniforms(plan_.lighting());
  glActiveTexture(GL_TEXTURE0);

  // The post-processing pass works on the whole picture, with the settings of the last camera
  // drawn that asks for it.
  const PostProcessVolume* post = nullptr;
  // Pass viewports are in screen pixels; this takes them to scene pixels, 960 / 1920 = 0.5 in the
  // example above.
  const float scale = static_cast<float>(sceneSize.x) / static_cast<float>(screen.x);
  for (int i = 0; i < plan_.passCount(); ++i) {
    const CameraPass& pass = plan_.pass(i);
    DrawPass(pass, scale);
    if (pass.post) post = pass.post;
    ++stats_.cameras;
    stats_.objectsCulled += pass.culled;
  }
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  // Has to follow the last pass and come before the scene texture or framebuffer is read below.
  targets_.Resolve();

  const GLuint output = options_.outputFramebuffer;
  if (post) {
    stats_.drawCalls += post_.Run(targets_, *post, level.bloom, output, screen, emptyVao_);
  } else {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets_.sceneFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output);
    // At equal sizes pixels are copied one to one; otherwise the smaller scene is smoothed as it
    // is stretched.
    glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, screen.x, screen.y, GL_COLOR_BUFFER_BIT,
                      sceneSize == screen ? GL_NEAREST : GL_LINEAR);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, output);
  BuildOverlayDrawList(overlayList_);
  stats_.drawCalls += overlay_.Draw(overlayList_, screen, resources_);
  stats_.triangles += static_cast<std::int64_t>(overlayList_.indices().size() / 3);
  glUseProgram(0);

  // Done after the overlay, so that captures include it.
  if (!captures_.empty()) WriteCaptures(screen);
  if (++frame_ % 120 == 0) resources_.ReleaseUnused();
}

void GlRenderer::DrawPass(const CameraPass& pass, float scale) {
  const glm::ivec4 viewport(static_cast<int>(std::lround(pass.viewport.x * scale)),
                            static_cast<int>(std::lround(pass.viewport.y * scale)),
                            std::max(static_cast<int>(std::lround(pass.viewport.z * scale)), 1),
                            std::max(static_cast<int>(std::lround(pass.viewport.w * scale)), 1));
  glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
  // The viewport does not limit glClear, but the scissor does: without it, one camera's clear
  // would wipe what earlier cameras drew elsewhere in the target.
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport.x, viewport.y, viewport.z, viewport.w);
  if (pass.clearBackground) {
    glClearColor(pass.background.r, pass.background.g, pass.background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    // Depth is cleared even when the colour is kept, so this camera's objects cover the earlier
    // picture whatever their distance.
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);

  SetPassUniforms(pass);

  const bool lines = wireframe() || pass.wireframe;
  DrawItems(pass.opaque, lines);
  if (!pass.transparent.empty()) {
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that an opaque target stays opaque: 0.5 drawn over 1 gives
    // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against the opaque depth but do not hide one another.
    // Writing must be on again afterwards, or the next pass could not clear its depth.
    glDepthMask(GL_FALSE);
    DrawItems(pass.transparent, lines);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

// Draws in list order and sets a material's uniforms only when the material differs from the
// previous item's, so neighbours that share one are cheaper. Every item needs a material, as the
// pointer is followed unchecked.
void GlRenderer::DrawItems(const std::vector<DrawItem>& items, bool lines) {
  const Material* lastMaterial = nullptr;
  GLuint lastTexture = 0;
  const SceneProgram* build = &scene_;
  glUseProgram(build->program.id());
  for (const DrawItem& item : items) {
    const GpuMesh* gpu = resources_.Mesh(item.mesh, lines);
    if (!gpu || gpu->indexCount == 0) continue;
    const Material& m = *item.material;
    const bool cells = m.atlasCell.x > 0.0f && m.atlasCell.y > 0.0f && m.texture;
    if (const SceneProgram* wanted = cells ? &sceneCells_ : &scene_; wanted != build) {
      build = wanted;
      glUseProgram(build->program.id());
      lastMaterial = nullptr;  // the material's uniforms are set on this build afresh
    }
    const SceneUniforms& u = build->uniforms;
    if (&m != lastMaterial) {
      SetCulling(!m.doubleSided && !lines);
      const GLuint texture = resources_.Texture(m.texture);
      // The bound texture belongs to the context, not to the program, so lastTexture stays valid
      // when the build changes while lastMaterial does not.
      if (texture != lastTexture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        lastTexture = texture;
      }
      glUniform4f(u.colour, m.colour.r, m.colour.g, m.colour.b, m.colour.a);
      glUniform1f(u.vertexColours, m.vertexColours ? 1.0f : 0.0f);
      glUniform1i(u.lit, m.shader == Material::Shader::Lit ? 1 : 0);
      glUniform1i(u.twoSided, m.doubleSided ? 1 : 0);
      glUniform1f(u.fogAmount, m.fog ? 1.0f : 0.0f);
      if (cells) glUniform2f(u.atlasCell, m.atlasCell.x, m.atlasCell.y);
      lastMaterial = &m;
    }
    // The inverse transpose keeps normals at right angles to the surface under uneven scale: a
    // model stretched by 2 along x scales the x of its normals by 0.5.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    if (lines) {
      glBindVertexArray(gpu->lineVao);
      glDrawElements(GL_LINES, gpu->lineIndexCount, GL_UNSIGNED_INT, nullptr);
    } else {
      glBindVertexArray(gpu->vao);
      glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    }
    ++stats_.drawCalls;
    ++stats_.objectsDrawn;
    stats_.triangles += gpu->indexCount / 3;
  }
}

// Reads the output framebuffer once and writes the same pixels to each requested file.
void GlRenderer::WriteCaptures(glm::ivec2 size) {
  const auto w = static_cast<std::size_t>(size.x), h = static_cast<std::size_t>(size.y);
  captureScratch_.resize(w * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, options_.outputFramebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, captureScratch_.data());
  // GL reads the bottom row first; a PNG starts at the top. Alpha is dropped: the window has
  // no meaningful one.
  std::vector<std::uint8_t> rgb(w * h * 3);
  for (std::size_t y = 0; y < h; ++y) {
    // With a height of 720, row 0 of the PNG comes from row 719 of the read pixels.
    const std::uint8_t* from = captureScratch_.data() + (h - 1 - y) * w * 4;
    std::uint8_t* to = rgb.data() + y * w * 3;
    for (std::size_t x = 0; x < w; ++x) {
      to[x * 3] = from[x * 4];
      to[x * 3 + 1] = from[x * 4 + 1];
      to[x * 3 + 2] = from[x * 4 + 2];
    }
  }
  for (const std::filesystem::path& file : captures_) {
    // The error code only keeps create_directories from throwing. If the folder could not be made,
    // the write below fails and is reported.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const int ok = stbi_write_png(file.string().c_str(), size.x, size.y, 3, rgb.data(), size.x * 3);
    if (ok) {
      if (options_.log) options_.log->Format("screen captured to {}", file.string());
    } else {
      Report(fmt::format("could not write the screen capture {}", file.string()));
    }
  }
  // Emptied after failures too, so a capture that could not be written is not tried again next
  // frame.
  captures_.clear();
}

}  // namespace gl
}  // namespace engine
