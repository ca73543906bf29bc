#pragma once
// Classic lattice gradient noise in three dimensions: a fixed permutation of 0-255 picks one of
// 256 random unit gradients at each lattice point; the noise is the smoothed blend of the eight
// corner gradients' dot products with the offsets from those corners. It is 0 at every lattice
// point and is not rescaled (values stay well inside [-1, 1]).
//
// All arithmetic is in 32-bit float, so the same gradients give the same values everywhere.

#include <array>
#include <cmath>
#include <cstdint>

#include "engine/core/Random.h"

namespace game {

class PerlinNoise {
 public:
  static constexpr int GradientSizeTable = 256;

  // Gradients from a clock-seeded generator (`--seed` makes the clock seeds deterministic).
  PerlinNoise();
  // Gradients from the given generator: the same sequence gives the same noise.
  explicit PerlinNoise(engine::SeededRandom generator);

  float Noise(float x, float y, float z) const;
  // Noise(xs[k], y, z) into out[k] for k < count: the same values bit for bit, with the work that
  // depends only on y and z (floors, smoothing, two of each corner's three table lookups) done
  // once for the row.
  void NoiseRow(const float* xs, int count, float y, float z, float* out) const;

  // perm[x & 255]: negative numbers wrap (Permutate(-1) is the table's last entry).
  int Permutate(int x) const { return perm_[static_cast<unsigned>(x) & 255u]; }
  int Index(int ix, int iy, int iz) const { return Permutate(ix + Permutate(iy + Permutate(iz))); }
  // The gradient at lattice point (ix, iy, iz) dotted with the offset (fx, fy, fz) from it.
  float Lattice(int ix, int iy, int iz, float fx, float fy, float fz) const {
    const float* g = &gradients_[static_cast<std::size_t>(Index(ix, iy, iz)) * 3];
    return g[0] * fx + g[1] * fy + g[2] * fz;
  }
  static float Lerp(float t, float value0, float value1) { return value0 + t * (value1 - value0); }
  static float Smooth(float x) { return x * x * (3.0f - 2.0f * x); }

  // Unit vectors (x, y, z), one after another.
  const std::array<float, GradientSizeTable * 3>& gradients() const { return gradients_; }
  const std::array<std::uint16_t, GradientSizeTable>& perm() const { return perm_; }

 private:
  std::array<float, GradientSizeTable * 3> gradients_{};
  std::array<std::uint16_t, GradientSizeTable> perm_{};
};

}  // namespace game
