/*
 * Keeps pixels in one array, row after row, and raises a version number on resizing and on
 * in-range writes, so a copy made elsewhere can be found out of date.
 */
#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

Texture::Texture(int width, int height, Colour32 fill) { Resize(width, height, fill); }

void Texture::Resize(int width, int height, Colour32 fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // Widened before multiplying, so large sides do not overflow int.
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
  MarkChanged();
}

Colour32 Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Colour32{0, 0, 0, 0};
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Texture::SetPixel(int x, int y, Colour32 colour) {
  // A dropped write leaves the version as it was.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = colour;
  MarkChanged();
}

}  // namespace engine
