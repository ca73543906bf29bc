/*
 * Gives render tests a real OpenGL or OpenGL ES context on a hidden window, with no display
 * needed, and reads back what was drawn. The constructor runs in steps and stops at the first that
 * fails, leaving the reason in error_, so a test has to check for an error before it draws. The
 * read functions need this context to be current and take their pixels from the default
 * framebuffer. ColourNear then compares such pixels within a tolerance.
 */
#include <gtest/gtest.h>

#include "tests/engine/render/GlTestContext.h"

#include <dlfcn.h>

#include <cstdlib>

#include <SDL.h>
#include <epoxy/gl.h>

namespace engine::test {

namespace {

// Has to run before SDL_Init, which picks the video driver from the environment; the 1 makes
// setenv override a value already set. The static flag limits the work to once per process,
// however many contexts are made.
void PrepareOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  // Mesa's driver is unloaded before LeakSanitizer looks, so what it keeps cannot be suppressed
  // by name; kept loaded for the whole process, it is left alone.
  dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

}  // namespace

GlTestContext::GlTestContext(int width, int height, bool gles) : width_(width), height_(height) {
  PrepareOnce();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("SDL_Init: ") + SDL_GetError();
    return;
  }
  // SDL applies these attributes when the window and context are created, so they must come first.
  // The request is ES 3.0 or desktop 3.3 core.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  window_ = SDL_CreateWindow("render test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window_) {
    error_ = std::string("SDL_CreateWindow: ") + SDL_GetError();
    return;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error_ = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
    return;
  }
  SDL_GL_MakeCurrent(window_, context_);
}

// Also runs after a constructor that stopped early, hence the checks. The context goes before the
// window it was made for.
GlTestContext::~GlTestContext() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

// Row 0 is the bottom of the picture in OpenGL. The call leaves framebuffer 0 bound for reading.
Colour32 GlTestContext::Pixel(int x, int y) const {
  std::uint8_t p[4] = {0, 0, 0, 0};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return Colour32{p[0], p[1], p[2], p[3]};
}

// Rows run from the bottom up, so pixel (x, y) is at y * width + x. Bytes are written straight
// into the vector, which relies on Colour32 being four bytes in the order r, g, b, a.
std::vector<Colour32> GlTestContext::Pixels() const {
  std::vector<Colour32> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

::testing::AssertionResult ColourNear(Colour32 actual, Colour32 expected, int tolerance) {
  // Bytes widen to int here, so a difference can go negative before abs. Alpha is not compared.
  auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
  if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                       << ") is not within " << tolerance << " of (" << int(expected.r) << ", "
                                       << int(expected.g) << ", " << int(expected.b) << ")";
}

Colour32 Bytes(Colour c) { return ToColour32(c); }

}  // namespace engine::test
