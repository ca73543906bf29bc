/*
 * Samples simplex noise at integer world coordinates and sums it over octaves. The GetValue
 * methods scale the coordinates and hand OctaveSum a sampler that reads the permutation tables;
 * the FillMap methods call them for each cell of a chunk. Since a cell's value depends on its
 * world coordinate and not on its chunk, neighbouring chunks filled with the same settings and map
 * size continue each other.
 */
#include "game/world/noise/ChunkNoise.h"

#include "game/world/noise/SimplexKernels.h"

namespace game {

namespace {

// A world coordinate is 1/16 of a noise unit at frequency 1.
constexpr double kWorldScale = 0.0625;

}  // namespace

ChunkNoise::ChunkNoise(int seed) : SimplexNoiseA(seed) {}

namespace {

// The octave sum: each octave doubles the frequency and halves the amplitude; nothing is
// normalised. `sample(frequency)` is one noise value at that frequency.
template <class Sample>
float OctaveSum(int octaves, float startFrequency, float startAmplitude, Sample sample) {
  if (octaves < 1) return 0.0f;
  double frequency = startFrequency;
  double amplitude = startAmplitude;
  double sum = 0.0;
  for (int octave = 0; octave < octaves; ++octave) {
    // A start amplitude of 8 over three octaves weights the samples 8, 4 and 2, so the weights
    // stay below twice the start amplitude however many octaves are added.
    sum += amplitude * sample(frequency);
    frequency = frequency + frequency;
    amplitude = amplitude * 0.5;
  }
  return static_cast<float>(sum);
}

}  // namespace

float ChunkNoise::GetValue2D(int wx, int wz, int octaves, float startFrequency,
                             float startAmplitude) const {
  const double x = wx * kWorldScale;
  const double z = wz * kWorldScale;
  const std::int32_t* perm = PermWrapped().data();
  const std::uint8_t* mod12 = PermMod12().data();
  return OctaveSum(octaves, startFrequency, startAmplitude, [&](double f) {
    return simplex_kernels::Noise2D(perm, mod12, x * f, z * f);
  });
}

float ChunkNoise::GetValue3D(int wx, int wy, int wz, int octaves, float startFrequency,
                             float startAmplitude) const {
  const double x = wx * kWorldScale;
  const double y = wy * kWorldScale;
  const double z = wz * kWorldScale;
  const std::int32_t* perm = PermWrapped().data();
  const std::uint8_t* mod12 = PermMod12().data();
  return OctaveSum(octaves, startFrequency, startAmplitude, [&](double f) {
    return simplex_kernels::Noise3D(perm, mod12, x * f, y * f, z * f);
  });
}

void ChunkNoise::FillMap2D(FloatMap2D& map, int cx, int cz, int octaves, float startFrequency,
                           float startAmplitude) const {
  const int n = map.Width();
  // The chunk is square with edge n, so a map too short along j is left untouched instead of being
  // written past its end.
  if (map.Height() < n) return;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      // With n = 16, chunk -1 covers world -16 to -1 and chunk 0 starts at 0: no column is shared
      // or skipped.
      map(i, j) = GetValue2D(cx * n + i, cz * n + j, octaves, startFrequency, startAmplitude);
    }
  }
}

void ChunkNoise::FillMap3D(FloatMap3D& map, int cx, int cz, int octaves, float startFrequency,
                           float startAmplitude) const {
  const int n = map.Size0();
  const int h = map.Size1();
  if (map.Size2() < n) return;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < h; ++k) {
        // k goes in as the world height itself, since chunks are offset only along x and z. The
        // map's middle index is the height.
        map(i, k, j) =
            GetValue3D(cx * n + i, k, cz * n + j, octaves, startFrequency, startAmplitude);
      }
    }
  }
}

}  // namespace game
