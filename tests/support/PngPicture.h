// A PNG read back for picture tests: RGB pixels, (x, y) from the top-left as the file stores rows.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace testing_support {

struct PngPicture {
  int width = 0, height = 0;
  std::shared_ptr<unsigned char> pixels;  // none when the file could not be read

  std::array<int, 3> At(int x, int y) const;
  // How many pixels within `box` of the centre have every channel within `tolerance` of `colour`.
  int CountNearCentre(std::array<int, 3> colour, int tolerance, int box) const;
};

PngPicture LoadPng(const std::string& file);

// Inclusive pixel bounds, y down.
struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  double centreX() const { return 0.5 * (left + right); }
  double centreY() const { return 0.5 * (top + bottom); }
};

// The bounds of the pixels inside `area` that `match` accepts; none when there are none.
std::optional<Box> Bounds(const PngPicture& p, Box area, const std::function<bool(std::array<int, 3>)>& match);

}  // namespace testing_support
