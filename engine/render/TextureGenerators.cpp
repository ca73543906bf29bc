/*
 * Fills textures pixel by pixel on the CPU: flat, checker, gradient, noise, tile atlas, disc and
 * arrow images. The noise painters share one chain, in which an integer hash gives lattice values,
 * ValueNoise blends them smoothly, NoiseFactor turns them into a brightness near 1 and Scaled
 * applies that to a colour. The disc and arrow painters instead turn a distance to the shape's
 * edge into alpha. No state is kept between calls, so results depend on the arguments alone.
 * AtlasTileUv has to be given the same grid and tile size as the atlas it addresses.
 */
#include "engine/render/TextureGenerators.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Clamps before narrowing, so 300 becomes 255 instead of wrapping to 44.
std::uint8_t Channel(float value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// Alpha passes through unscaled, so brightening never changes transparency. A channel of 200 with
// factor 1.5 reaches 300 and saturates at 255.
Colour32 Scaled(Colour32 c, float factor) {
  return Colour32{Channel(c.r * factor), Channel(c.g * factor), Channel(c.b * factor), c.a};
}

// Maps 0 to 0 and 1 to 1 with zero slope at both ends, so neighbouring noise cells meet without a
// visible crease.
float SmoothStep(float t) { return t * t * (3.0f - 2.0f * t); }

// Brightness factor for the pixel (x, y): blotches plus grain, centred on 1.
float NoiseFactor(int x, int y, float amount, float cellSize, std::uint32_t seed) {
  // Dividing by the cell size stretches the lattice: with cells of 16 pixels, pixel 8 samples
  // halfway between two lattice points.
  const float blotch = ValueNoise(static_cast<float>(x) / cellSize, static_cast<float>(y) / cellSize, seed);
  // The altered seed separates the grain from the blotches. With a cell size of 1 both would
  // otherwise read the same lattice values.
  const float grain = LatticeValue(x, y, seed ^ 0x9E3779B9u);
  const float n = 0.65f * blotch + 0.35f * grain;
  // The weights above add up to 1, so n stays in [0, 1]. For an amount of 0.2 the factor runs from
  // 0.8 at n = 0 to 1.2 at n = 1.
  return 1.0f + amount * (n - 0.5f) * 2.0f;
}

}  // namespace

// Works in unsigned arithmetic throughout, so negative coordinates and overflowing products wrap
// in a defined way.
float LatticeValue(int x, int y, std::uint32_t seed) {
  // A small integer hash (murmur-style finaliser) of the point and the seed.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u ^
                    seed * 0xCB1AB31Fu;
  // Multiplication only carries bits upwards; the shifts between the products bring the high bits
  // back down, where the mask at the end reads them.
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  // A float holds 24-bit integers exactly, so the quotient covers 0 to 1 with both ends included.
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

float ValueNoise(float x, float y, std::uint32_t seed) {
  // Floor, not truncation, keeps the fraction in [0, 1) for negative input: -0.25 gives cell -1
  // and fraction 0.75.
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float tx = SmoothStep(x - fx), ty = SmoothStep(y - fy);
  const float a = LatticeValue(ix, iy, seed), b = LatticeValue(ix + 1, iy, seed);
  const float c = LatticeValue(ix, iy + 1, seed), d = LatticeValue(ix + 1, iy + 1, seed);
  // Blends along x on two lattice rows, then along y between them. These are weighted averages, so
  // the result stays within the range of the four corners.
  const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

std::shared_ptr<Texture> MakeSolidTexture(Colour32 colour, int width, int height) {
  return std::make_shared<Texture>(width, height, colour);
}

std::shared_ptr<Texture> MakeCheckerTexture(int width, int height, int cells, Colour32 first, Colour32 second) {
  auto texture = std::make_shared<Texture>(width, height);
  cells = std::max(cells, 1);
  std::vector<Colour32>& pixels = texture->mutablePixels();
  for (int y = 0; y < texture->height(); ++y) {
    for (int x = 0; x < texture->width(); ++x) {
      // Multiplying before dividing spreads the remainder over the cells: 10 pixels in 4 cells
      // give widths of 3, 2, 3 and 2.
      const int cx = x * cells / std::max(width, 1), cy = y * cells / std::max(height, 1);
      pixels[static_cast<std::size_t>(y * width + x)] = (cx + cy) % 2 == 0 ? first : second;
    }
  }
  return texture;
}

std::shared_ptr<Texture> MakeGradientTexture(int width, int height, Colour32 from, Colour32 to, bool horizontal) {
  auto texture = std::make_shared<Texture>(width, height);
  std::vector<Colour32>& pixels = texture->mutablePixels();
  const Colour a = ToColour(from), b = ToColour(to);
  for (int y = 0; y < texture->height(); ++y) {
    for (int x = 0; x < texture->width(); ++x) {
      // Pixel centres; row 0 is the top, so the vertical gradient counts rows from the bottom.
      const int along = horizontal ? x : height - 1 - y;
      const int count = horizontal ? width : height;
      // Dividing by count - 1 makes the last pixel reach `to` exactly. With a height of 5, row 4
      // gives t = 0, row 3 gives 0.25 and row 0 gives 1. A single pixel takes `from`.
      const float t = count > 1 ? static_cast<float>(along) / static_cast<float>(count - 1) : 0.0f;
      pixels[static_cast<std::size_t>(y * width + x)] = ToColour32(Lerp(a, b, t));
    }
  }
  return texture;
}

std::shared_ptr<Texture> MakeNoiseTexture(int width, int height, Colour32 colour, float amount, float cellSize,
                                          std::uint32_t seed) {
  auto texture = std::make_shared<Texture>(width, height);
  // NoiseFactor divides by this value, so it must not reach zero.
  cellSize = std::max(cellSize, 1.0f);
  std::vector<Colour32>& pixels = texture->mutablePixels();
  for (int y = 0; y < texture->height(); ++y) {
    for (int x = 0; x < texture->width(); ++x) {
      pixels[static_cast<std::size_t>(y * width + x)] = Scaled(colour, NoiseFactor(x, y, amount, cellSize, seed));
    }
  }
  return texture;
}

std::shared_ptr<Texture> MakeAtlasTexture(int columns, int rows, int tileSize, const std::vector<AtlasTile>& tiles,
                                          std::uint32_t seed) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  tileSize = std::max(tileSize, 1);
  const int width = columns * tileSize;
  auto texture = std::make_shared<Texture>(width, rows * tileSize);
  std::vector<Colour32>& pixels = texture->mutablePixels();
  // About six noise cells per tile, so a 64-pixel tile has blotches of roughly 10.7 pixels.
  const float cellSize = std::max(static_cast<float>(tileSize) / 6.0f, 1.0f);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const std::size_t index = static_cast<std::size_t>(row * columns + column);
      // With zero noise the factor is exactly 1, so filler tiles come out flat.
      const AtlasTile tile = index < tiles.size() ? tiles[index] : AtlasTile{Colour32{128, 128, 128, 255}, 0.0f};
      for (int y = 0; y < tileSize; ++y) {
        for (int x = 0; x < tileSize; ++x) {
          const int px = column * tileSize + x, py = row * tileSize + y;
          // Adding the index to the seed gives each tile its own pattern, even when two share a
          // colour and noise amount.
          const float factor = NoiseFactor(px, py, tile.noise, cellSize, seed + static_cast<std::uint32_t>(index));
          pixels[static_cast<std::size_t>(py * width + px)] = Scaled(tile.colour, factor);
        }
      }
    }
  }
  texture->mipmaps = false;  // mip levels would blend neighbouring tiles
  texture->wrap = Texture::Wrap::Clamp;
  return texture;
}

// For index 5 in a 4 x 2 grid of 64-pixel tiles, the column and row are both 1. The pixel span is
// 64.5 to 127.5 on each axis, giving u from about 0.252 to 0.498 and v from about 0.004 to 0.496.
// The tile size must be positive and the index non-negative.
void AtlasTileUv(int index, int columns, int rows, int tileSize, Vec2& uvMin, Vec2& uvMax) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  const int column = index % columns, rowFromTop = index / columns;
  const float width = static_cast<float>(columns * tileSize), height = static_cast<float>(rows * tileSize);
  const float inset = 0.5f;
  // Texture coordinates have v = 0 at the bottom, rows count from the top.
  const float left = static_cast<float>(column * tileSize) + inset;
  const float right = static_cast<float>((column + 1) * tileSize) - inset;
  const float top = static_cast<float>(rowFromTop * tileSize) + inset;
  const float bottom = static_cast<float>((rowFromTop + 1) * tileSize) - inset;
  // Flipping v swaps the roles of the edges: the tile's bottom edge gives the smaller v.
  uvMin = Vec2(left / width, 1.0f - bottom / height);
  uvMax = Vec2(right / width, 1.0f - top / height);
}

std::shared_ptr<Texture> MakeDiscTexture(int size, Colour32 colour, float softness, float ring) {
  auto texture = std::make_shared<Texture>(size, size, Colour32{colour.r, colour.g, colour.b, 0});
  texture->wrap = Texture::Wrap::Clamp;
  const float centre = static_cast<float>(size) * 0.5f;
  // The lower bound also keeps the divisions by `soft` away from zero.
  const float soft = std::max(softness, 0.5f);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Measuring from pixel centres keeps the disc symmetric: at size 64 the first and last
      // columns lie at -31.5 and +31.5.
      const float dx = static_cast<float>(x) + 0.5f - centre, dy = static_cast<float>(y) + 0.5f - centre;
      const float distance = std::sqrt(dx * dx + dy * dy);
      // Coverage falls from 1 to 0 across `soft` pixels at the outer edge (and the inner one).
      float coverage = std::clamp((centre - distance) / soft, 0.0f, 1.0f);
      // For size 64, ring 8 and softness 2, the inner ramp rises from 0 at distance 24 to 1 at 26,
      // and the outer one falls from 1 at 30 to 0 at 32.
      if (ring > 0.0f) coverage *= std::clamp((distance - (centre - ring)) / soft, 0.0f, 1.0f);
      // Only alpha varies. Transparent pixels keep the colour, so filtering across the rim does
      // not mix in black.
      Colour32 c = colour;
      c.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(colour.a) * coverage));
      texture->SetPixel(x, y, c);
    }
  }
  return texture;
}

std::shared_ptr<Texture> MakeArrowTexture(int size, Colour32 colour, float softness, float shaftWidth) {
  auto texture = std::make_shared<Texture>(size, size, Colour32{colour.r, colour.g, colour.b, 0});
  texture->wrap = Texture::Wrap::Clamp;
  const float n = static_cast<float>(size);
  const float soft = std::max(softness, 0.5f);
  // In pixels from the top-left: the head from the tip (row 2% down) to its base at 55%, as wide
  // as the image less a small margin; the shaft from there to 96%.
  const Vec2 tip{n * 0.5f, n * 0.02f};
  const float baseY = n * 0.55f, halfBase = n * 0.46f, bottomY = n * 0.96f;
  const float halfShaft = n * std::clamp(shaftWidth, 0.02f, 0.9f) * 0.5f;
  // Signed distance to the head's slanted edges (positive inside).
  const Vec2 edge = glm::normalize(Vec2(baseY - tip.y, halfBase));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      // Taking the absolute x offset mirrors the left half onto the right, so one edge serves both
      // sides.
      const float side = glm::dot(Vec2(-std::abs(p.x - tip.x), p.y - tip.y), edge);
      const float head = std::min(side, baseY - p.y);
      // The shaft starts `soft` pixels above the head's base so that the two overlap. If they only
      // touched, both distances would be 0 at the joint and leave a half-transparent line there.
      const float shaft = std::min({halfShaft - std::abs(p.x - tip.x), p.y - (baseY - soft), bottomY - p.y});
      // The larger distance gives the union of head and shaft. Adding 0.5 centres the ramp on the
      // outline, which gets half coverage.
      const float coverage = std::clamp(std::max(head, shaft) / soft + 0.5f, 0.0f, 1.0f);
      Colour32 c = colour;
      c.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(colour.a) * coverage));
      texture->SetPixel(x, y, c);
    }
  }
  return texture;
}

}  // namespace engine
