#pragma once
// Simplex noise in two, three and four dimensions (Ken Perlin's simplex noise in Stefan
// Gustavson's formulation), with three deliberate differences: the hash table is drawn from the
// instance's seeded generator (256 independent draws, not a permutation), the final scales are
// half the usual ones (values within about [-0.5, 0.5]), and every result is rounded to float.
//
// All arithmetic is double. The sources are compiled with -ffp-contract=off so that the values
// are bit-identical at every optimisation level (the tests hold golden values).

#include <array>
#include <cstdint>

#include "game/world/noise/NoiseBase.h"

namespace game {

class SimplexNoiseA : public NoiseBase {
 public:
  static constexpr double SQRT3 = 1.7320508075688772;
  static constexpr double SQRT5 = 2.23606797749979;
  static constexpr double F2 = 0.3660254037844386;
  static constexpr double G2 = 0.21132486540518713;
  static constexpr double G22 = -0.5773502691896257;
  static constexpr double F3 = 1.0 / 3.0;
  static constexpr double G3 = 1.0 / 6.0;
  static constexpr double F4 = 0.30901699437494745;
  static constexpr double G4 = 0.1381966011250105;
  static constexpr double G42 = 0.276393202250021;
  static constexpr double G43 = 0.4145898033750315;
  static constexpr double G44 = -0.447213595499958;

  using Grad3 = std::array<std::int32_t, 3>;
  using Grad4 = std::array<std::int32_t, 4>;

  // Edge midpoints of a cube; 2D uses the first two components.
  static const std::array<Grad3, 12> grad3;
  // One component 0, the others +-1; rows grouped by the zero component.
  static const std::array<Grad4, 32> grad4;
  // 4D traversal: for the comparison code c of a point, how many other coordinates each
  // coordinate exceeds; (0,0,0,0) for codes no ordering can produce.
  static const std::array<Grad4, 64> simplex;

  SimplexNoiseA();
  explicit SimplexNoiseA(int seed);

  void Randomize() override;

  static double Dot(const Grad3& g, double x, double y) { return g[0] * x + g[1] * y; }
  static double Dot(const Grad3& g, double x, double y, double z) {
    return g[0] * x + g[1] * y + g[2] * z;
  }
  static double Dot(const Grad4& g, double x, double y, double z, double w) {
    return g[0] * x + g[1] * y + g[2] * z + g[3] * w;
  }

  // Truncation when x > 0, truncation minus 1 otherwise (so FastFloor(0) = -1,
  // FastFloor(-2) = -3): the noise is continuous across cell borders, so it does not show.
  static int FastFloor(double x) {
    const int truncated = static_cast<int>(x);
    return x > 0.0 ? truncated : truncated - 1;
  }

  double GetNoise(double x, double y) const override;
  double GetNoise(double x, double y, double z) const override;
  double GetNoise(double x, double y, double z, double w) const override;

  // Non-virtual evaluation, for callers that know the type (octave sums, benchmarks).
  double Noise2D(double x, double y) const;
  double Noise3D(double x, double y, double z) const;
  double Noise4D(double x, double y, double z, double w) const;

  // The 256 drawn values, and the same repeated to 512 entries.
  const std::array<std::int32_t, 256>& Permutation() const { return permutation_; }
  const std::array<std::int32_t, 512>& PermWrapped() const { return permWrapped_; }

 protected:
  // permWrapped_[i] % 12, for subclasses that evaluate the kernels directly.
  const std::array<std::uint8_t, 512>& PermMod12() const { return permMod12_; }

 private:
  void InitializePermutationTables();

  std::array<std::int32_t, 256> permutation_{};
  std::array<std::int32_t, 512> permWrapped_{};
  // The gradient index of 2D/3D corners without a division per corner.
  std::array<std::uint8_t, 512> permMod12_{};
};

}  // namespace game
