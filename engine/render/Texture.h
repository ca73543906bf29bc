#pragma once
// A texture drawn by our code: RGBA pixels, row 0 at the top. Texture coordinates have (0, 0)
// at the bottom-left (the renderer uploads rows so that this holds).

#include <cstdint>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Maths.h"

namespace engine {

class Texture : public Asset {
 public:
  static constexpr const char* kAssetKind = "texture";
  enum class Filter { Point, Bilinear };
  enum class Wrap { Repeat, Clamp };

  Texture() = default;
  Texture(int width, int height, Colour32 fill = Colour32{255, 255, 255, 255});

  int width() const { return width_; }
  int height() const { return height_; }
  void Resize(int width, int height, Colour32 fill = Colour32{255, 255, 255, 255});
  // (0, 0) is the top-left pixel; out-of-range reads give transparent black and writes are dropped.
  Colour32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Colour32 colour);
  const std::vector<Colour32>& pixels() const { return pixels_; }
  std::vector<Colour32>& mutablePixels() {
    MarkChanged();
    return pixels_;
  }

  Filter filter = Filter::Bilinear;
  Wrap wrap = Wrap::Repeat;
  bool mipmaps = true;

  void MarkChanged() { ++version_; }
  std::uint64_t version() const { return version_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Colour32> pixels_;
  std::uint64_t version_ = 1;
};

}  // namespace engine
