/*
 * Evaluates simplex noise at a single point in two, three or four dimensions. Each kernel skews
 * the point to find its lattice cell, ranks the offsets inside that cell to pick the simplex,
 * hashes every corner to a gradient row and adds up the corner terms. The gradient and traversal
 * tables are built at compile time and the kernels keep no state, so the same hash tables and
 * coordinates give the same value. Callers must pass tables of 512 entries with hash values from 0
 * to 255, and mod12 must be derived from the same perm.
 */
#pragma once
// The simplex kernels and their tables, inline so that the octave loops of the noise library run
// them without a call per octave. Include only from the noise sources: they are compiled with
// -ffp-contract=off, which keeps the values bit-identical at every optimisation level.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/world/noise/SimplexNoiseA.h"

namespace game::simplex_kernels {

using Grad4 = SimplexNoiseA::Grad4;

// F skews a point onto the whole-number lattice and G undoes it: for n dimensions F = (sqrt(n + 1)
// - 1) / n and G = F / (1 + n * F). The others are folded sums for the later corners: G22 = 2 * G2
// - 1, G42 = 2 * G4, G43 = 3 * G4 and G44 = 4 * G4 - 1.
inline constexpr double F2 = SimplexNoiseA::F2;
inline constexpr double G2 = SimplexNoiseA::G2;
inline constexpr double G22 = SimplexNoiseA::G22;
inline constexpr double F3 = SimplexNoiseA::F3;
inline constexpr double G3 = SimplexNoiseA::G3;
inline constexpr double F4 = SimplexNoiseA::F4;
inline constexpr double G4 = SimplexNoiseA::G4;
inline constexpr double G42 = SimplexNoiseA::G42;
inline constexpr double G43 = SimplexNoiseA::G43;
inline constexpr double G44 = SimplexNoiseA::G44;

// The argument must fit in an int, as the cast is undefined beyond that. At 0 and at negative
// whole numbers the result is one below the true floor, which moves the point to the far corner of
// the previous cell: Noise2D(0, 0) uses cell (-1, -1) with x0 = y0 = 0.577, so x2 and y2 come out
// as about 0.
inline int FastFloor(double x) { return SimplexNoiseA::FastFloor(x); }

// The traversal table from its rule: for each of the 24 orderings of four distinct values, the
// comparison code of that ordering selects an entry holding each coordinate's rank.
constexpr std::array<Grad4, 64> BuildSimplexTable() {
  // Value-initialised, so codes that no ordering reaches keep (0, 0, 0, 0). Code 40 is one of
  // them: it would need x > y and y > z without x > z.
  std::array<Grad4, 64> table{};
  Grad4 rank{0, 1, 2, 3};
  // Heap's algorithm visits all 24 permutations of the ranks.
  std::array<int, 4> counters{};
  // The bit weights must match the code computed in Noise4D, since that code indexes this table.
  // Ranks (0, 1, 2, 3) give code 0, (1, 0, 2, 3) gives 32 and (3, 2, 1, 0) gives 63.
  auto store = [&table](const Grad4& r) {
    const int code = 32 * (r[0] > r[1]) + 16 * (r[0] > r[2]) + 8 * (r[1] > r[2]) +
                     4 * (r[0] > r[3]) + 2 * (r[1] > r[3]) + (r[2] > r[3]);
    table[static_cast<std::size_t>(code)] = r;
  };
  // The starting order is stored here because the loop stores only after a swap: 1 + 23 = 24
  // entries.
  store(rank);
  std::size_t index = 1;
  while (index < 4) {
    if (counters[index] < static_cast<int>(index)) {
      // Even positions swap with slot 0, odd ones with the slot their counter names. The first
      // pass swaps slots 0 and 1, turning (0, 1, 2, 3) into (1, 0, 2, 3).
      const std::size_t other = index % 2 == 0 ? 0 : static_cast<std::size_t>(counters[index]);
      const std::int32_t held = rank[other];
      rank[other] = rank[index];
      rank[index] = held;
      store(rank);
      ++counters[index];
      index = 1;
    } else {
      counters[index] = 0;
      ++index;
    }
  }
  return table;
}

// Gradients as doubles (exact copies of the integer tables) so a dot product needs no
// conversions in the inner loop.
struct Gradient2 {
  double x, y;
};
struct Gradient3 {
  double x, y, z;
};
struct Gradient4 {
  double x, y, z, w;
};

// A hash value mod 12 picks a row, so the row order is part of the noise: reordering rows changes
// the values for a given seed.
inline constexpr std::array<SimplexNoiseA::Grad3, 12> kGrad3{{{1, 1, 0},
                                                              {-1, 1, 0},
                                                              {1, -1, 0},
                                                              {-1, -1, 0},
                                                              {1, 0, 1},
                                                              {-1, 0, 1},
                                                              {1, 0, -1},
                                                              {-1, 0, -1},
                                                              {0, 1, 1},
                                                              {0, -1, 1},
                                                              {0, 1, -1},
                                                              {0, -1, -1}}};

// Rows grouped by the zero component; signs +++ to --- within a group.
// clang-format off
inline constexpr std::array<Grad4, 32> kGrad4{{
    { 0,  1,  1,  1}, { 0,  1,  1, -1}, { 0,  1, -1,  1}, { 0,  1, -1, -1},
    { 0, -1,  1,  1}, { 0, -1,  1, -1}, { 0, -1, -1,  1}, { 0, -1, -1, -1},
    { 1,  0,  1,  1}, { 1,  0,  1, -1}, { 1,  0, -1,  1}, { 1,  0, -1, -1},
    {-1,  0,  1,  1}, {-1,  0,  1, -1}, {-1,  0, -1,  1}, {-1,  0, -1, -1},
    { 1,  1,  0,  1}, { 1,  1,  0, -1}, { 1, -1,  0,  1}, { 1, -1,  0, -1},
    {-1,  1,  0,  1}, {-1,  1,  0, -1}, {-1, -1,  0,  1}, {-1, -1,  0, -1},
    { 1,  1,  1,  0}, { 1,  1, -1,  0}, { 1, -1,  1,  0}, { 1, -1, -1,  0},
    {-1,  1,  1,  0}, {-1,  1, -1,  0}, {-1, -1,  1,  0}, {-1, -1, -1,  0},
}};
// clang-format on

inline constexpr std::array<Grad4, 64> kSimplex = BuildSimplexTable();

// Dropping the third component makes some 2D gradients coincide: rows 4 and 6 both become (1, 0),
// while the four diagonals in rows 0 to 3 stay distinct.
constexpr std::array<Gradient2, 12> BuildGradient2() {
  std::array<Gradient2, 12> out{};
  for (std::size_t n = 0; n < out.size(); ++n)
    out[n] = {double(kGrad3[n][0]), double(kGrad3[n][1])};
  return out;
}
constexpr std::array<Gradient3, 12> BuildGradient3() {
  std::array<Gradient3, 12> out{};
  for (std::size_t n = 0; n < out.size(); ++n) {
    out[n] = {double(kGrad3[n][0]), double(kGrad3[n][1]), double(kGrad3[n][2])};
  }
  return out;
}
constexpr std::array<Gradient4, 32> BuildGradient4() {
  std::array<Gradient4, 32> out{};
  for (std::size_t n = 0; n < out.size(); ++n) {
    out[n] = {double(kGrad4[n][0]), double(kGrad4[n][1]), double(kGrad4[n][2]),
              double(kGrad4[n][3])};
  }
  return out;
}

inline constexpr std::array<Gradient2, 12> kGradient2 = BuildGradient2();
inline constexpr std::array<Gradient3, 12> kGradient3 = BuildGradient3();
inline constexpr std::array<Gradient4, 32> kGradient4 = BuildGradient4();

// t^4 * (g . e) when t > 0; the corner is out of reach otherwise.
// t^4 * (g . e) when t > 0; the corner is out of reach otherwise.
inline double Corner2(double t, const Gradient2& g, double x, double y) {
  // Negated rather than t <= 0, so a NaN also gives 0.
  if (!(t > 0.0)) return 0.0;
  // Squared here and again in the return, which makes t^4: 0.5 becomes 0.25, then 0.0625.
  t *= t;
  return t * t * (g.x * x + g.y * y);
}
inline double Corner3(double t, const Gradient3& g, double x, double y, double z) {
  if (!(t > 0.0)) return 0.0;
  t *= t;
  return t * t * (g.x * x + g.y * y + g.z * z);
}
inline double Corner4(double t, const Gradient4& g, double x, double y, double z, double w) {
  if (!(t > 0.0)) return 0.0;
  t *= t;
  return t * t * (g.x * x + g.y * y + g.z * z + g.w * w);
}

// Drops the bits a float cannot hold but stays a double, so the caller's later arithmetic is still
// done in double.
inline double ToFloatPrecision(double value) {
  return static_cast<double>(static_cast<float>(value));
}

// The kernels take the wrapped hash table and its values mod 12.
inline double Noise2D(const std::int32_t* perm, const std::uint8_t* mod12, double x, double y) {
  // Skewing turns the triangular grid into unit squares, and t takes the cell origin back to input
  // space. For (1, 0.5), s = 0.549 gives cell (1, 1), t = 0.423 and offsets x0 = 0.423, y0 =
  // -0.077.
  const double s = (x + y) * F2;
  const int i = FastFloor(x + s);
  const int j = FastFloor(y + s);
  const double t = (i + j) * G2;
  const double x0 = x - (i - t);
  const double y0 = y - (j - t);

  // The larger offset decides which axis is stepped first, and a tie steps y. With the offsets
  // 0.423 and -0.077 the middle corner is (1, 0), so x1 = -0.366 and y1 = 0.134.
  const int i1 = x0 > y0 ? 1 : 0;
  const int j1 = 1 - i1;
  const double x1 = x0 - i1 + G2;
  const double y1 = y0 - j1 + G2;
  const double x2 = x0 + G22;
  const double y2 = y0 + G22;

  // The mask also wraps negative cells (-1 becomes 255), so the hashing repeats every 256 cells.
  // With hash values up to 255 the largest index is 255 + 1 + 255 = 511, the last entry, so no
  // second wrap is needed.
  const int ii = i & 255;
  const int jj = j & 255;
  const int g0 = mod12[ii + perm[jj]];
  const int g1 = mod12[ii + i1 + perm[jj + j1]];
  const int g2 = mod12[ii + 1 + perm[jj + 1]];

  const double c0 = Corner2(0.5 - x0 * x0 - y0 * y0, kGradient2[g0], x0, y0);
  const double c1 = Corner2(0.5 - x1 * x1 - y1 * y1, kGradient2[g1], x1, y1);
  const double c2 = Corner2(0.5 - x2 * x2 - y2 * y2, kGradient2[g2], x2, y2);
  return ToFloatPrecision(35.0 * (c0 + c1 + c2));
}

inline double Noise3D(const std::int32_t* perm, const std::uint8_t* mod12, double x, double y,
                      double z) {
  const double s = (x + y + z) * F3;
  const int i = FastFloor(x + s);
  const int j = FastFloor(y + s);
  const int k = FastFloor(z + s);
  const double t = (i + j + k) * G3;
  const double x0 = x - (i - t);
  const double y0 = y - (j - t);
  const double z0 = z - (k - t);

  // Whole-number offsets of the second and third corners of the point's simplex.
  struct Offsets {
    int i1, j1, k1, i2, j2, k2;
  };
  // The offsets are walked from the largest to the smallest: the second corner steps along the
  // largest axis, the third also along the middle one. For (0.3, 0.1, 0.2) that is x, then z,
  // giving {1, 0, 0, 1, 0, 1}. Exactly one branch assigns all six values.
  Offsets o;
  if (x0 >= y0) {
    if (y0 >= z0) {
      o = {1, 0, 0, 1, 1, 0};
    } else if (x0 >= z0) {
      o = {1, 0, 0, 1, 0, 1};
    } else {
      o = {0, 0, 1, 1, 0, 1};
    }
  } else {
    if (y0 < z0) {
      o = {0, 0, 1, 0, 1, 1};
    } else if (x0 < z0) {
      o = {0, 1, 0, 0, 1, 1};
    } else {
      o = {0, 1, 0, 1, 1, 0};
    }
  }
  const auto [i1, j1, k1, i2, j2, k2] = o;

  constexpr double kG3Twice = 2.0 * G3;
  const double x1 = x0 - i1 + G3;
  const double y1 = y0 - j1 + G3;
  const double z1 = z0 - k1 + G3;
  const double x2 = x0 - i2 + kG3Twice;
  const double y2 = y0 - j2 + kG3Twice;
  const double z2 = z0 - k2 + kG3Twice;
  // The last corner steps along all three axes: -1 + 3 * G3 = -0.5.
  const double x3 = x0 - 0.5;
  const double y3 = y0 - 0.5;
  const double z3 = z0 - 0.5;

  const int ii = i & 255;
  const int jj = j & 255;
  const int kk = k & 255;
  const int g0 = mod12[ii + perm[jj + perm[kk]]];
  const int g1 = mod12[ii + i1 + perm[jj + j1 + perm[kk + k1]]];
  const int g2 = mod12[ii + i2 + perm[jj + j2 + perm[kk + k2]]];
  const int g3 = mod12[ii + 1 + perm[jj + 1 + perm[kk + 1]]];

  const double c0 = Corner3(0.6 - x0 * x0 - y0 * y0 - z0 * z0, kGradient3[g0], x0, y0, z0);
  const double c1 = Corner3(0.6 - x1 * x1 - y1 * y1 - z1 * z1, kGradient3[g1], x1, y1, z1);
  const double c2 = Corner3(0.6 - x2 * x2 - y2 * y2 - z2 * z2, kGradient3[g2], x2, y2, z2);
  const double c3 = Corner3(0.6 - x3 * x3 - y3 * y3 - z3 * z3, kGradient3[g3], x3, y3, z3);
  return ToFloatPrecision(16.0 * (c0 + c1 + c2 + c3));
}

inline double Noise4D(const std::int32_t* perm, double x, double y, double z, double w) {
  const double s = (x + y + z + w) * F4;
  const int i = FastFloor(x + s);
  const int j = FastFloor(y + s);
  const int k = FastFloor(z + s);
  const int l = FastFloor(w + s);
  const double t = (i + j + k + l) * G4;
  const double x0 = x - (i - t);
  const double y0 = y - (j - t);
  const double z0 = z - (k - t);
  const double w0 = w - (l - t);

  // Ties compare as false and so rank the later coordinate higher, which keeps the code one that a
  // real ordering produces.
  const int c =
      32 * (x0 > y0) + 16 * (x0 > z0) + 8 * (y0 > z0) + 4 * (x0 > w0) + 2 * (y0 > w0) + (z0 > w0);
  const Grad4& r = kSimplex[static_cast<std::size_t>(c)];
  // Rank 3 marks the largest offset. Lowering the threshold adds one axis per corner, so each
  // corner keeps the steps of the one before. Offsets with x > z > w > y have code 53 and ranks
  // (3, 0, 2, 1), giving corners (1, 0, 0, 0), (1, 0, 1, 0) and (1, 0, 1, 1).
  const int i1 = r[0] >= 3, j1 = r[1] >= 3, k1 = r[2] >= 3, l1 = r[3] >= 3;
  const int i2 = r[0] >= 2, j2 = r[1] >= 2, k2 = r[2] >= 2, l2 = r[3] >= 2;
  const int i3 = r[0] >= 1, j3 = r[1] >= 1, k3 = r[2] >= 1, l3 = r[3] >= 1;

  const double x1 = x0 - i1 + G4, y1 = y0 - j1 + G4, z1 = z0 - k1 + G4, w1 = w0 - l1 + G4;
  const double x2 = x0 - i2 + G42, y2 = y0 - j2 + G42, z2 = z0 - k2 + G42, w2 = w0 - l2 + G42;
  const double x3 = x0 - i3 + G43, y3 = y0 - j3 + G43, z3 = z0 - k3 + G43, w3 = w0 - l3 + G43;
  const double x4 = x0 + G44, y4 = y0 + G44, z4 = z0 + G44, w4 = w0 + G44;

  const int ii = i & 255;
  const int jj = j & 255;
  const int kk = k & 255;
  const int ll = l & 255;
  // The 32 gradients are a power of two, so a mask picks the row and no mod 12 table is needed.
  // Every nested index stays at or below 511, as in Noise2D.
  const int g0 = perm[ii + perm[jj + perm[kk + perm[ll]]]] & 31;
  const int g1 = perm[ii + i1 + perm[jj + j1 + perm[kk + k1 + perm[ll + l1]]]] & 31;
  const int g2 = perm[ii + i2 + perm[jj + j2 + perm[kk + k2 + perm[ll + l2]]]] & 31;
  const int g3 = perm[ii + i3 + perm[jj + j3 + perm[kk + k3 + perm[ll + l3]]]] & 31;
  const int g4 = perm[ii + 1 + perm[jj + 1 + perm[kk + 1 + perm[ll + 1]]]] & 31;

  const double c0 =
      Corner4(0.6 - x0 * x0 - y0 * y0 - z0 * z0 - w0 * w0, kGradient4[g0], x0, y0, z0, w0);
  const double c1 =
      Corner4(0.6 - x1 * x1 - y1 * y1 - z1 * z1 - w1 * w1, kGradient4[g1], x1, y1, z1, w1);
  const double c2 =
      Corner4(0.6 - x2 * x2 - y2 * y2 - z2 * z2 - w2 * w2, kGradient4[g2], x2, y2, z2, w2);
  const double c3 =
      Corner4(0.6 - x3 * x3 - y3 * y3 - z3 * z3 - w3 * w3, kGradient4[g3], x3, y3, z3, w3);
  const double c4 =
      Corner4(0.6 - x4 * x4 - y4 * y4 - z4 * z4 - w4 * w4, kGradient4[g4], x4, y4, z4, w4);
  return ToFloatPrecision(13.5 * (c0 + c1 + c2 + c3 + c4));
}

}  // namespace game::simplex_kernels
