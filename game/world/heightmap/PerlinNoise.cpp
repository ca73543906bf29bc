/*
 * Fills a table of random unit gradients at construction and afterwards only reads it, so
 * evaluating noise changes no state. Noise handles one point and NoiseRow a run of points that
 * share y and z. Both find the cell around the point, take the gradient products at its eight
 * corners and blend them along x, then y, then z. The two must keep the same arithmetic in the
 * same order, or their results stop matching bit for bit.
 */
#include "game/world/heightmap/PerlinNoise.h"

namespace game {

namespace {

// The permutation published with this noise (a fixed shuffle of 0-255).
constexpr std::array<std::uint16_t, PerlinNoise::GradientSizeTable> kPermutation = {
    225, 155, 210, 108, 175, 199, 221, 144, 203, 116, 70, 213, 69, 158, 33, 252,
    5, 82, 173, 133, 222, 139, 174, 27, 9, 71, 90, 246, 75, 130, 91, 191,
    169, 138, 2, 151, 194, 235, 81, 7, 25, 113, 228, 159, 205, 253, 134, 142,
    248, 65, 224, 217, 22, 121, 229, 63, 89, 103, 96, 104, 156, 17, 201, 129,
    36, 8, 165, 110, 237, 117, 231, 56, 132, 211, 152, 20, 181, 111, 239, 218,
    170, 163, 51, 172, 157, 47, 80, 212, 176, 250, 87, 49, 99, 242, 136, 189,
    162, 115, 44, 43, 124, 94, 150, 16, 141, 247, 32, 10, 198, 223, 255, 72,
    53, 131, 84, 57, 220, 197, 58, 50, 208, 11, 241, 28, 3, 192, 62, 202,
    18, 215, 153, 24, 76, 41, 15, 179, 39, 46, 55, 6, 128, 167, 23, 188,
    106, 34, 187, 140, 164, 73, 112, 182, 244, 195, 227, 13, 35, 77, 196, 185,
    26, 200, 226, 119, 31, 123, 168, 125, 249, 68, 183, 230, 177, 135, 160, 180,
    12, 1, 243, 148, 102, 166, 38, 238, 251, 37, 240, 126, 64, 74, 161, 40,
    184, 149, 171, 178, 101, 66, 29, 59, 146, 61, 254, 107, 42, 86, 154, 4,
    236, 232, 120, 21, 233, 209, 45, 98, 193, 114, 78, 19, 206, 14, 118, 127,
    48, 79, 147, 85, 30, 207, 219, 54, 88, 234, 190, 122, 95, 67, 143, 109,
    137, 214, 145, 93, 92, 100, 245, 0, 216, 186, 60, 83, 105, 97, 204, 52,
};

}  // namespace

PerlinNoise::PerlinNoise() : PerlinNoise(engine::SeededRandom::FromClock()) {}

PerlinNoise::PerlinNoise(engine::SeededRandom generator) : perm_(kPermutation) {
  // z uniform in [-1, 1] and an angle uniform round the axis: uniform over the unit sphere.
  constexpr float kTwoPi = 6.2831855f;
  // Each gradient takes two draws, the one for z first. Changing the number or order of draws
  // gives different noise for the same generator.
  for (int i = 0; i < GradientSizeTable; ++i) {
    const float r1 = static_cast<float>(generator.NextDouble());
    const float r2 = static_cast<float>(generator.NextDouble());
    const float z = 1.0f - 2.0f * r1;
    const float theta = r2 * kTwoPi;
    // The radius of the circle at height z, which keeps the vector at unit length: r1 = 0.25 gives
    // z = 0.5 and rho of about 0.866, and 0.25 + 0.75 = 1.
    const float rho = std::sqrt(1.0f - z * z);
    gradients_[static_cast<std::size_t>(i) * 3 + 0] = rho * std::cos(theta);
    gradients_[static_cast<std::size_t>(i) * 3 + 1] = rho * std::sin(theta);
    gradients_[static_cast<std::size_t>(i) * 3 + 2] = z;
  }
}

float PerlinNoise::Noise(float x, float y, float z) const {
  // Floor rather than a plain cast, so that cells run on evenly below zero: x = -0.25 lies in cell
  // -1 with fraction 0.75, where truncation would give cell 0 and a negative fraction.
  const float floorX = std::floor(x), floorY = std::floor(y), floorZ = std::floor(z);
  const int ix = static_cast<int>(floorX), iy = static_cast<int>(floorY), iz = static_cast<int>(floorZ);
  const float fx = x - floorX, fy = y - floorY, fz = z - floorZ;

  const float l000 = Lattice(ix, iy, iz, fx, fy, fz);
  // Offsets are taken from the corner itself, so the far corner sees the fraction less 1: with fx
  // = 0.25 its x offset is -0.75. The digits in the names are the steps in x, y and z.
  const float l100 = Lattice(ix + 1, iy, iz, fx - 1.0f, fy, fz);
  const float l010 = Lattice(ix, iy + 1, iz, fx, fy - 1.0f, fz);
  const float l110 = Lattice(ix + 1, iy + 1, iz, fx - 1.0f, fy - 1.0f, fz);
  const float l001 = Lattice(ix, iy, iz + 1, fx, fy, fz - 1.0f);
  const float l101 = Lattice(ix + 1, iy, iz + 1, fx - 1.0f, fy, fz - 1.0f);
  const float l011 = Lattice(ix, iy + 1, iz + 1, fx, fy - 1.0f, fz - 1.0f);
  const float l111 = Lattice(ix + 1, iy + 1, iz + 1, fx - 1.0f, fy - 1.0f, fz - 1.0f);

  // The smoothing curve is flat at 0 and 1, so neighbouring cells meet without a crease; a
  // fraction of 0.25 becomes a weight of 0.15625.
  const float sx = Smooth(fx), sy = Smooth(fy), sz = Smooth(fz);
  const float a0 = Lerp(sx, l000, l100), a1 = Lerp(sx, l010, l110);
  const float b0 = Lerp(sx, l001, l101), b1 = Lerp(sx, l011, l111);
  const float c0 = Lerp(sy, a0, a1), c1 = Lerp(sy, b0, b1);
  // On a lattice point all three weights are 0, which leaves l000 alone, and its offset is zero,
  // so the result is 0.
  return Lerp(sz, c0, c1);
}

void PerlinNoise::NoiseRow(const float* xs, int count, float y, float z, float* out) const {
  const float floorY = std::floor(y), floorZ = std::floor(z);
  const int iy = static_cast<int>(floorY), iz = static_cast<int>(floorZ);
  const float fy = y - floorY, fz = z - floorZ;
  const float fy1 = fy - 1.0f, fz1 = fz - 1.0f;
  const float sy = Smooth(fy), sz = Smooth(fz);
  // Index(ix, iy', iz') is Permutate(ix + h) with h the row's hash of (iy', iz').
  const int h00 = Permutate(iy + Permutate(iz)), h10 = Permutate(iy + 1 + Permutate(iz));
  // The first digit is the step in y and the second the step in z. x is added last in the hash,
  // which is why these four values hold for the whole row.
  const int h01 = Permutate(iy + Permutate(iz + 1)), h11 = Permutate(iy + 1 + Permutate(iz + 1));
  auto lattice = [this](int ix, int hash, float gx, float gy, float gz) {
    const float* g = &gradients_[static_cast<std::size_t>(Permutate(ix + hash)) * 3];
    return g[0] * gx + g[1] * gy + g[2] * gz;
  };
  // The xs may come in any order or spacing, as each point finds its own cell. A count of 0 or
  // less writes nothing.
  for (int k = 0; k < count; ++k) {
    const float x = xs[k];
    const float floorX = std::floor(x);
    const int ix = static_cast<int>(floorX);
    const float fx = x - floorX, fx1 = fx - 1.0f;
    // Only the x part of the hash and the x offset differ between the two corners of each pair;
    // the rest was worked out before the loop.
    const float l000 = lattice(ix, h00, fx, fy, fz);
    const float l100 = lattice(ix + 1, h00, fx1, fy, fz);
    const float l010 = lattice(ix, h10, fx, fy1, fz);
    const float l110 = lattice(ix + 1, h10, fx1, fy1, fz);
    const float l001 = lattice(ix, h01, fx, fy, fz1);
    const float l101 = lattice(ix + 1, h01, fx1, fy, fz1);
    const float l011 = lattice(ix, h11, fx, fy1, fz1);
    const float l111 = lattice(ix + 1, h11, fx1, fy1, fz1);
    const float sx = Smooth(fx);
    const float a0 = Lerp(sx, l000, l100), a1 = Lerp(sx, l010, l110);
    const float b0 = Lerp(sx, l001, l101), b1 = Lerp(sx, l011, l111);
    const float c0 = Lerp(sy, a0, a1), c1 = Lerp(sy, b0, b1);
    out[k] = Lerp(sz, c0, c1);
  }
}

}  // namespace game
