/*
 * Gathers quads into shared vertex and index lists, cut into batches that each cover a run of
 * indices with one texture; AddRect goes through AddQuad.
 */
#include "engine/render/DrawList2D.h"

namespace engine {

void DrawList2D::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
}

void DrawList2D::AddQuad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs,
                         Colour colour, const std::shared_ptr<Texture>& texture) {
  const Colour32 c = ToColour32(colour);
  if (c.a == 0) return;  // invisible: nothing to draw
  const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back({corners[static_cast<std::size_t>(i)], uvs[static_cast<std::size_t>(i)], c});
  // Only the last batch is compared, so textures A, B, A make three batches and later quads still
  // draw over earlier ones.
  if (batches_.empty() || batches_.back().texture != texture) {
    batches_.push_back({texture, static_cast<std::uint32_t>(indices_.size()), 0});
  }
  // Two triangles sharing a diagonal: base 4 gives 4, 5, 6 and 4, 6, 7.
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  batches_.back().indexCount += 6;
}

void DrawList2D::AddRect(Vec2 min, Vec2 max, Colour colour, const std::shared_ptr<Texture>& texture,
                         Vec2 uvMin, Vec2 uvMax) {
  AddQuad({Vec2(min.x, min.y), Vec2(max.x, min.y), Vec2(max.x, max.y), Vec2(min.x, max.y)},
          {Vec2(uvMin.x, uvMin.y), Vec2(uvMax.x, uvMin.y), Vec2(uvMax.x, uvMax.y), Vec2(uvMin.x, uvMax.y)},
          colour, texture);
}

}  // namespace engine
