#pragma once
// A real OpenGL context for picture tests: a hidden SDL window on the offscreen video driver
// (EGL on Mesa's software renderer; no X server needed), made current on this thread.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Maths.h"

struct SDL_Window;

namespace engine::test {

class GlTestContext {
 public:
  // `gles`: an OpenGL ES 3.0 context instead of OpenGL 3.3 core.
  GlTestContext(int width, int height, bool gles = false);
  ~GlTestContext();
  GlTestContext(const GlTestContext&) = delete;
  GlTestContext& operator=(const GlTestContext&) = delete;

  bool ok() const { return context_ != nullptr; }
  const std::string& error() const { return error_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The window's pixels as last drawn (before any swap); (0, 0) is the bottom-left.
  Colour32 Pixel(int x, int y) const;
  std::vector<Colour32> Pixels() const;

 private:
  int width_, height_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::string error_;
};

// Channels within `tolerance` of each other (alpha ignored).
::testing::AssertionResult ColourNear(Colour32 actual, Colour32 expected, int tolerance = 2);
Colour32 Bytes(Colour c);

}  // namespace engine::test
