#pragma once
// Octave sums of simplex noise over integer world coordinates, as the terrain tiles use them for
// heights, chunk amplitudes and object placement. A world coordinate w samples the noise at
// (w / 16) * frequency; each octave doubles the frequency and halves the amplitude, and nothing
// is normalised (the caller's amplitude sets the range).

#include "game/world/noise/FloatMap.h"
#include "game/world/noise/SimplexNoiseA.h"

namespace game {

class ChunkNoise final : public SimplexNoiseA {
 public:
  explicit ChunkNoise(int seed);

  // 0 when octaves < 1.
  float GetValue2D(int wx, int wz, int octaves, float startFrequency, float startAmplitude) const;
  float GetValue3D(int wx, int wy, int wz, int octaves, float startFrequency,
                   float startAmplitude) const;

  // map(i, j) = GetValue2D(cx * n + i, cz * n + j) with n = map.Width(); does nothing when
  // map.Height() < n.
  void FillMap2D(FloatMap2D& map, int cx, int cz, int octaves, float startFrequency,
                 float startAmplitude) const;
  // map(i, k, j) = GetValue3D(cx * n + i, k, cz * n + j) with n = map.Size0(), k < map.Size1();
  // does nothing when map.Size2() < n.
  void FillMap3D(FloatMap3D& map, int cx, int cz, int octaves, float startFrequency,
                 float startAmplitude) const;
};

}  // namespace game
