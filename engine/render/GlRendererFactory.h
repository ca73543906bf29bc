#pragma once
// Making the OpenGL renderer. The platform makes a window with an OpenGL 3.3 core (or OpenGL ES
// 3.0) context, makes it current on this thread, and then asks for the renderer; the renderer
// draws into `outputFramebuffer` (0: the window) and leaves swapping buffers to the platform.
// Keep the context current while the renderer exists: it frees its GPU objects when destroyed.

#include <memory>
#include <string>

#include "engine/core/Maths.h"
#include "engine/render/Renderer.h"

namespace engine {

class Log;

struct GlRendererOptions {
  Vec2 drawableSize{1280.0f, 720.0f};  // the window's size in pixels (SetScreenSize follows it)
  unsigned outputFramebuffer = 0;
  Log* log = nullptr;  // capture results and GL problems; standard error without one
};

// nullptr with `error` set when the current context cannot run the renderer.
std::unique_ptr<Renderer> CreateGlRenderer(const GlRendererOptions& options, std::string& error);

}  // namespace engine
