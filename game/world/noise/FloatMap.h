#pragma once
// Small owning float grids for noise maps: a 2D map indexed (i, j) and a 3D map indexed
// (i, k, j), the first index outermost in memory. Sizes are fixed when the map is made.

#include <cstddef>
#include <vector>

namespace game {

class FloatMap2D {
 public:
  FloatMap2D() = default;
  FloatMap2D(int width, int height)
      : width_(width > 0 ? width : 0),
        height_(height > 0 ? height : 0),
        values_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0.0f) {}

  // First dimension (the i index).
  int Width() const { return width_; }
  // Second dimension (the j index).
  int Height() const { return height_; }
  bool Empty() const { return values_.empty(); }

  float& operator()(int i, int j) { return values_[Index(i, j)]; }
  float operator()(int i, int j) const { return values_[Index(i, j)]; }

  // Row i starts at Data() + i * Height().
  float* Data() { return values_.data(); }
  const float* Data() const { return values_.data(); }

 private:
  std::size_t Index(int i, int j) const {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(height_) +
           static_cast<std::size_t>(j);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<float> values_;
};

class FloatMap3D {
 public:
  FloatMap3D() = default;
  FloatMap3D(int size0, int size1, int size2)
      : size0_(size0 > 0 ? size0 : 0),
        size1_(size1 > 0 ? size1 : 0),
        size2_(size2 > 0 ? size2 : 0),
        values_(static_cast<std::size_t>(size0_) * static_cast<std::size_t>(size1_) *
                    static_cast<std::size_t>(size2_),
                0.0f) {}

  int Size0() const { return size0_; }
  int Size1() const { return size1_; }
  int Size2() const { return size2_; }

  float& operator()(int a, int b, int c) { return values_[Index(a, b, c)]; }
  float operator()(int a, int b, int c) const { return values_[Index(a, b, c)]; }

 private:
  std::size_t Index(int a, int b, int c) const {
    return (static_cast<std::size_t>(a) * static_cast<std::size_t>(size1_) +
            static_cast<std::size_t>(b)) *
               static_cast<std::size_t>(size2_) +
           static_cast<std::size_t>(c);
  }

  int size0_ = 0;
  int size1_ = 0;
  int size2_ = 0;
  std::vector<float> values_;
};

}  // namespace game
