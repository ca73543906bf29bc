/*
 * Binds the simplex kernels to the hash tables of one instance. Construction and Randomize fill
 * the tables from the base's generator; after that evaluation only reads them, with the virtual
 * GetNoise overloads forwarding to the non-virtual functions.
 */
#include "game/world/noise/SimplexNoiseA.h"

#include "game/world/noise/SimplexKernels.h"

namespace game {

namespace sk = simplex_kernels;

const std::array<SimplexNoiseA::Grad3, 12> SimplexNoiseA::grad3 = sk::kGrad3;
const std::array<SimplexNoiseA::Grad4, 32> SimplexNoiseA::grad4 = sk::kGrad4;
const std::array<SimplexNoiseA::Grad4, 64> SimplexNoiseA::simplex = sk::kSimplex;

SimplexNoiseA::SimplexNoiseA() : SimplexNoiseA(0) {}

SimplexNoiseA::SimplexNoiseA(int seed) : NoiseBase(seed) { InitializePermutationTables(); }

// The generator must be replaced first, because the new tables are drawn from it. Without the
// redraw the noise would stay the same, as the kernels read only the tables.
void SimplexNoiseA::Randomize() {
  NoiseBase::Randomize();
  InitializePermutationTables();
}

void SimplexNoiseA::InitializePermutationTables() {
  // Independent draws: values may repeat, so the table is in general not a permutation.
  for (std::int32_t& value : permutation_) value = Random().Next(0, 256);
  // Entry 300 repeats entry 44, which spares the kernels a wrap after adding a hash value.
  for (std::size_t i = 0; i < permWrapped_.size(); ++i) {
    permWrapped_[i] = permutation_[i & 255];
    permMod12_[i] = static_cast<std::uint8_t>(permWrapped_[i] % 12);
  }
}

double SimplexNoiseA::GetNoise(double x, double y) const { return Noise2D(x, y); }

double SimplexNoiseA::GetNoise(double x, double y, double z) const { return Noise3D(x, y, z); }

double SimplexNoiseA::GetNoise(double x, double y, double z, double w) const {
  return Noise4D(x, y, z, w);
}

double SimplexNoiseA::Noise2D(double x, double y) const {
  return sk::Noise2D(permWrapped_.data(), permMod12_.data(), x, y);
}

double SimplexNoiseA::Noise3D(double x, double y, double z) const {
  return sk::Noise3D(permWrapped_.data(), permMod12_.data(), x, y, z);
}

double SimplexNoiseA::Noise4D(double x, double y, double z, double w) const {
  return sk::Noise4D(permWrapped_.data(), x, y, z, w);
}

}  // namespace game
