#pragma once
// The corner heights of one terrain tile, each distinct corner evaluated once.
//
// A height is a function of two integer noise coordinates: a sample point (x, z) is scaled by
// 100 and truncated, the slow noise there sets the amplitude and three octaves of the height
// noise are summed. Quads that share an edge usually share those integers, so a 16 x 16 tile
// needs 17 x 17 evaluations instead of four per quad. The integers are worked out per quad
// exactly as the quad itself would (so the heights are the quad's own, bit for bit, even where a
// tile's origin is not whole and neighbouring quads' edges round apart); equal neighbours are
// merged.

#include <vector>

namespace game {

class ChunkNoise;

// trunc(v), with values that no int holds (and NaN) taken as 0.
int TruncToInt(float v);
// The integer noise coordinate of a sample coordinate: trunc(v * 100).
int NoiseCoordinate(float v);
// The terrain height at integer noise coordinates (ix, iz): the amplitude noise (1 octave,
// frequency 0.025, amplitude 10) at that point, times 4 and made positive, is the amplitude of
// 3 octaves of frequency 0.035.
float HeightAtNoiseCoordinates(const ChunkNoise& noise, int ix, int iz);

struct TileCorners {
  int columns = 0;  // quads along x
  int rows = 0;     // quads along z
  std::vector<int> xs, zs;  // the distinct noise coordinates along each axis, in order
  // Per quad: index into xs (or zs) of its near edge and of its far edge.
  std::vector<int> nearX, farX, nearZ, farZ;
  std::vector<float> heights;  // zs.size() rows of xs.size(): heights[zi * xs.size() + xi]

  float At(int xi, int zi) const { return heights[static_cast<std::size_t>(zi) * xs.size() + static_cast<std::size_t>(xi)]; }
  // The quad (x, z)'s four corners.
  float H00(int x, int z) const { return At(nearX[x], nearZ[z]); }
  float H10(int x, int z) const { return At(farX[x], nearZ[z]); }
  float H01(int x, int z) const { return At(nearX[x], farZ[z]); }
  float H11(int x, int z) const { return At(farX[x], farZ[z]); }
  // Whether every quad's far edge is the next quad's near edge on both axes: the tile is then one
  // seamless grid of (columns + 1) x (rows + 1) corners.
  bool Seamless() const;
  // Corner (cx, cz) of that grid, 0 <= cx <= columns and 0 <= cz <= rows (for a seamless tile).
  float Corner(int cx, int cz) const {
    const int xi = cx < columns ? nearX[static_cast<std::size_t>(cx)] : farX.back();
    const int zi = cz < rows ? nearZ[static_cast<std::size_t>(cz)] : farZ.back();
    return At(xi, zi);
  }
};

// Quad x of a tile whose origin, divided by the streamer's scale, is (baseX, baseZ) samples at
// (baseX + x) / width and (baseX + x + 1) / width along x (and likewise along z with height).
void ComputeTileCorners(const ChunkNoise& noise, float baseX, float baseZ, float width, float height,
                        int columns, int rows, TileCorners& out);

}  // namespace game
