/*
 * Draws a 2D list by uploading all its vertices and indices once, then issuing one indexed call
 * for each batch that has indices. Build creates the program, the buffers and a vertex array that
 * remembers the vertex layout, and has to succeed before Draw is used. Draw sets the blend, depth
 * and culling state it needs itself. It leaves depth testing and culling off, so a later 3D pass
 * must enable them again.
 */
#include "engine/render/gl/GlOverlayPass.h"

#include <cstddef>

#include "engine/render/gl/GlShaderSources.h"

namespace engine::gl {

// GL ignores the name 0 in these calls, so an object that was never built deletes nothing.
GlOverlayPass::~GlOverlayPass() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
}

bool GlOverlayPass::Build(bool gles, std::string& error) {
  if (!program_.Build(gles, kOverlayVertex, kOverlayFragment, error)) return false;
  glUseProgram(program_.id());
  glUniform1i(program_.Uniform("uTexture"), 0);
  screen_ = program_.Uniform("uScreen");
  glUseProgram(0);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // The vertex array records the index buffer binding, so this must happen while vao_ is bound.
  // Draw relies on it and rebinds only the vertex buffer.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex2D));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex2D, colour)));
  glBindVertexArray(0);
  return true;
}

int GlOverlayPass::Draw(const DrawList2D& list, glm::ivec2 screenSize, GlResources& resources) {
  if (list.empty()) return 0;
  glViewport(0, 0, screenSize.x, screenSize.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor of one. Drawing alpha 0.5 over 0 stores 0.5, where
  // GL_SRC_ALPHA would store 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_.id());
  glUniform2f(screen_, static_cast<float>(screenSize.x), static_cast<float>(screenSize.y));
  glBindVertexArray(vao_);
  // Orphaned and refilled every frame: the driver need not wait for last frame's draws.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(Vertex2D)),
               list.vertices().data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices().size() * sizeof(std::uint32_t)),
               list.indices().data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  int draws = 0;
  for (const DrawBatch2D& batch : list.batches()) {
    if (batch.indexCount == 0) continue;
    glBindTexture(GL_TEXTURE_2D, resources.Texture(batch.texture));
    // The last argument is a byte offset into the bound index buffer: a first index of 6 becomes
    // 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(batch.firstIndex) * sizeof(std::uint32_t)));
    ++draws;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  return draws;
}

}  // namespace engine::gl
