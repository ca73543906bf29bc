/*
 * Compiles a vertex and a fragment shader, links them and keeps the resulting program. Build puts
 * the version line before both sources and hands back the compiler's or linker's log on failure.
 * The new program replaces the held one only after linking succeeds.
 */
#include "engine/render/gl/GlProgram.h"

#include <vector>

namespace engine::gl {

// GLSL requires the version directive to come first. ES also has no default float precision in
// fragment shaders, hence the extra lines.
std::string VersionLine(bool gles) {
  return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n"
              : "#version 330 core\n";
}

namespace {

// Returns 0 on failure, with the shader already deleted; otherwise the caller has to delete it.
GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one zeroed character is kept, so an empty log still reads as a valid string.
  std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  error = std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(bool gles, std::string_view vertexSource, std::string_view fragmentSource, std::string& error) {
  const std::string version = VersionLine(gles);
  const GLuint vs = Compile(GL_VERTEX_SHADER, version + std::string(vertexSource), error);
  if (!vs) return false;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, version + std::string(fragmentSource), error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here and lives until its program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("link: ") + log.data();
    glDeleteProgram(program);
    return false;
  }
  // After a rebuild, uniform locations taken from the old program must be queried again.
  if (id_) glDeleteProgram(id_);
  id_ = program;
  return true;
}

}  // namespace engine::gl
