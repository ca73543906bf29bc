#pragma once
// The OpenGL entry points. Natively epoxy loads them and reports the context; in the browser
// build the WebGL 2 context is OpenGL ES 3.0 and its functions are linked directly.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

inline bool IsDesktopGl() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

// The context's version, major * 10 + minor (33 for 3.3).
inline int GlVersion() {
#ifdef __EMSCRIPTEN__
  return 30;
#else
  return epoxy_gl_version();
#endif
}

}  // namespace engine::gl
