// A PNG read back for picture tests: RGB pixels, (x, y) from the top-left as the file stores rows.
#pragma once

#include <array>
#include <memory>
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

}  // namespace testing_support
