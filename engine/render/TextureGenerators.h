#pragma once
// Textures painted by code. Every generator is deterministic: the same parameters give the same
// pixels on every machine.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

std::shared_ptr<Texture> MakeSolidTexture(Colour32 colour, int width = 4, int height = 4);
// `cells` squares along each side, starting with `first` at the top-left.
std::shared_ptr<Texture> MakeCheckerTexture(int width, int height, int cells, Colour32 first, Colour32 second);
// From `from` at the bottom (or the left, if `horizontal`) to `to` at the top (right).
std::shared_ptr<Texture> MakeGradientTexture(int width, int height, Colour32 from, Colour32 to, bool horizontal);
// `colour` brightened and darkened by up to `amount` (0..1) with value noise: blotches of about
// `cellSize` pixels plus a per-pixel grain.
std::shared_ptr<Texture> MakeNoiseTexture(int width, int height, Colour32 colour, float amount, float cellSize,
                                          std::uint32_t seed);

// A round spot of `colour` on transparent pixels, its edge anti-aliased over `softness` pixels;
// with `ring` > 0 only a band of that width (pixels) inside the edge (round buttons, joysticks).
std::shared_ptr<Texture> MakeDiscTexture(int size, Colour32 colour, float softness, float ring);

// An arrow of `colour` pointing up (towards row 0) on transparent pixels: a triangular head over
// a shaft `shaftWidth` (a fraction of the size) wide, edges anti-aliased over `softness` pixels.
std::shared_ptr<Texture> MakeArrowTexture(int size, Colour32 colour, float softness, float shaftWidth);

struct AtlasTile {
  Colour32 colour{255, 255, 255, 255};
  float noise = 0.0f;  // as `amount` above
};
// A grid of `columns` x `rows` square tiles of `tileSize` pixels, painted row by row from the
// top-left (grass, rock, snow, sand for terrain); tiles past the list are mid grey.
std::shared_ptr<Texture> MakeAtlasTexture(int columns, int rows, int tileSize, const std::vector<AtlasTile>& tiles,
                                          std::uint32_t seed);
// The texture coordinates (bottom-left, top-right) of tile `index` of such an atlas, half a pixel
// inside its edges so filtering does not bleed in from the neighbours.
void AtlasTileUv(int index, int columns, int rows, int tileSize, Vec2& uvMin, Vec2& uvMax);

// Smooth value noise in [0, 1] on a lattice of unit cells.
float ValueNoise(float x, float y, std::uint32_t seed);
// A per-lattice-point value in [0, 1].
float LatticeValue(int x, int y, std::uint32_t seed);

}  // namespace engine
