#pragma once
// Flat drawing in screen pixels (origin bottom-left, y up) after the 3D scene: what the
// interface toolkit hands the renderer. Consecutive quads with the same texture form one batch.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/render/Texture.h"

namespace engine {

struct Vertex2D {
  Vec2 position{0.0f};
  Vec2 uv{0.0f};
  Colour32 colour{255, 255, 255, 255};
};

struct DrawBatch2D {
  std::shared_ptr<Texture> texture;  // none: plain colour
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

class DrawList2D {
 public:
  void Clear();
  // Corners in order bottom-left, bottom-right, top-right, top-left, with their texture coordinates.
  void AddQuad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, Colour colour,
               const std::shared_ptr<Texture>& texture);
  // An axis-aligned rectangle.
  void AddRect(Vec2 min, Vec2 max, Colour colour, const std::shared_ptr<Texture>& texture = nullptr,
               Vec2 uvMin = Vec2(0.0f), Vec2 uvMax = Vec2(1.0f));

  const std::vector<Vertex2D>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  const std::vector<DrawBatch2D>& batches() const { return batches_; }
  bool empty() const { return batches_.empty(); }

 private:
  std::vector<Vertex2D> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<DrawBatch2D> batches_;
};

}  // namespace engine
