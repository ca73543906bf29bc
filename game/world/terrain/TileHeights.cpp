/*
 * Turns a tile's origin and size into two short lists of integer noise coordinates, one per axis,
 * and a table of heights at their crossings. ComputeTileCorners builds each list with
 * EdgeCoordinates, which also records where every quad's edges sit in it, and then samples the
 * noise once per crossing. Seamless reads those recorded positions afterwards to tell whether
 * neighbouring quads share their edges.
 */
#include "game/world/terrain/TileHeights.h"

#include <cmath>

#include "game/world/noise/ChunkNoise.h"

namespace game {

namespace {

// The distinct noise coordinates of `count` quads along one axis, merging a quad's near edge
// with the previous quad's far edge when they are equal.
void EdgeCoordinates(float base, float size, int count, std::vector<int>& values, std::vector<int>& nearIndex,
                     std::vector<int>& farIndex) {
  values.clear();
  nearIndex.resize(static_cast<std::size_t>(count));
  farIndex.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const float a = base + static_cast<float>(i);
    const int nearValue = NoiseCoordinate(a / size);
    const int farValue = NoiseCoordinate((a + 1.0f) / size);
    // With base 0, size 16 and two quads, the edges are 0 and 6, then 6 and 12, so values becomes
    // 0, 6, 12 with near indices 0, 1 and far indices 1, 2.
    if (values.empty() || values.back() != nearValue) values.push_back(nearValue);
    nearIndex[static_cast<std::size_t>(i)] = static_cast<int>(values.size()) - 1;
    // When both edges of a quad truncate to the same integer they share one entry, and the quad is
    // level along this axis.
    if (values.back() != farValue) values.push_back(farValue);
    farIndex[static_cast<std::size_t>(i)] = static_cast<int>(values.size()) - 1;
  }
}

}  // namespace

int TruncToInt(float v) {
  // 2^31 is exact in float; anything at or beyond it does not fit.
  constexpr float kLimit = 2147483648.0f;
  // Tested before the cast, since converting a float that does not fit is undefined; NaN fails
  // both comparisons and also gives 0.
  if (!(v > -kLimit && v < kLimit)) return 0;
  return static_cast<int>(v);
}

int NoiseCoordinate(float v) { return TruncToInt(v * 100.0f); }

float HeightAtNoiseCoordinates(const ChunkNoise& noise, int ix, int iz) {
  const float amplitude = noise.GetValue2D(ix, iz, 1, 0.025f, 10.0f);
  return noise.GetValue2D(ix, iz, 3, 0.035f, std::abs(4.0f * amplitude));
}

bool TileCorners::Seamless() const {
  // Starts at the second quad, so an axis with one quad or none has nothing to compare.
  for (std::size_t i = 1; i < nearX.size(); ++i) {
    if (nearX[i] != farX[i - 1]) return false;
  }
  for (std::size_t i = 1; i < nearZ.size(); ++i) {
    if (nearZ[i] != farZ[i - 1]) return false;
  }
  return true;
}

void ComputeTileCorners(const ChunkNoise& noise, float baseX, float baseZ, float width, float height,
                        int columns, int rows, TileCorners& out) {
  // A negative count would become a huge size in the resize calls, so it is taken as 0, which
  // leaves the lists and the heights empty.
  out.columns = columns > 0 ? columns : 0;
  out.rows = rows > 0 ? rows : 0;
  EdgeCoordinates(baseX, width, out.columns, out.xs, out.nearX, out.farX);
  EdgeCoordinates(baseZ, height, out.rows, out.zs, out.nearZ, out.farZ);
  out.heights.resize(out.xs.size() * out.zs.size());
  std::size_t k = 0;
  // z is the outer loop because At expects whole rows of x. With three x values, the height at xi
  // 2, zi 1 is entry 5.
  for (int iz : out.zs) {
    for (int ix : out.xs) out.heights[k++] = HeightAtNoiseCoordinates(noise, ix, iz);
  }
}

}  // namespace game
