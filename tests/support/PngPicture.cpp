/*
 * Loads an image through stb_image as packed RGB bytes and searches or counts its pixels by
 * colour. Both scans read through At, which checks nothing, so the coordinates must lie inside a
 * loaded picture.
 */
#include "tests/support/PngPicture.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>

namespace testing_support {

std::optional<Box> Bounds(const PngPicture& p, Box area, const std::function<bool(std::array<int, 3>)>& match) {
  std::optional<Box> found;
  for (int y = std::max(area.top, 0); y <= std::min(area.bottom, p.height - 1); ++y) {
    for (int x = std::max(area.left, 0); x <= std::min(area.right, p.width - 1); ++x) {
      if (!match(p.At(x, y))) continue;
      // Seeds from the first match, because a default Box would hold left and top at 0.
      if (!found) found = Box{x, y, x, y};
      found->left = std::min(found->left, x);
      found->right = std::max(found->right, x);
      found->top = std::min(found->top, y);
      found->bottom = std::max(found->bottom, y);
    }
  }
  return found;
}

std::array<int, 3> PngPicture::At(int x, int y) const {
  // Three bytes per pixel, rows unpadded: at width 10, (2, 1) starts at byte (1 * 10 + 2) * 3 =
  // 36.
  const unsigned char* p = pixels.get() + (static_cast<std::size_t>(y) * width + x) * 3;
  return {p[0], p[1], p[2]};
}

int PngPicture::CountNearCentre(std::array<int, 3> colour, int tolerance, int box) const {
  int count = 0;
  // Half-open: width 100 and box 5 cover x 45 to 54.
  for (int y = height / 2 - box; y < height / 2 + box; ++y) {
    for (int x = width / 2 - box; x < width / 2 + box; ++x) {
      const auto c = At(x, y);
      if (std::abs(c[0] - colour[0]) <= tolerance && std::abs(c[1] - colour[1]) <= tolerance &&
          std::abs(c[2] - colour[2]) <= tolerance) {
        ++count;
      }
    }
  }
  return count;
}

PngPicture LoadPng(const std::string& file) {
  PngPicture picture;
  int channels = 0;
  // The final 3 forces RGB whatever the file holds.
  unsigned char* data = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 3);
  if (data) picture.pixels.reset(data, stbi_image_free);
  return picture;
}

}  // namespace testing_support
