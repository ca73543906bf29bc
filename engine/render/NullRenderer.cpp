/*
 * Draws nothing and only counts the frames it is asked for.
 */
#include "engine/render/Renderer.h"

namespace engine {

void NullRenderer::RenderFrame(World&) { ++frames_; }

}  // namespace engine
