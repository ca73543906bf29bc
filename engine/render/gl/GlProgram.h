#pragma once
// A compiled shader program. Sources are written in the subset shared by GLSL 3.30 core and
// GLSL ES 3.00; the version line is put in front at load time.

#include <string>
#include <string_view>

#include "engine/render/gl/GlApi.h"

namespace engine::gl {

// "#version 330 core" or "#version 300 es" with default precisions.
std::string VersionLine(bool gles);

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // False with `error` set (the compiler's log) when a stage does not compile or link.
  bool Build(bool gles, std::string_view vertexSource, std::string_view fragmentSource, std::string& error);
  GLuint id() const { return id_; }
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace engine::gl
