#pragma once
// The stand-ins a terrain tile is drawn with in place of its own mesh (whose every quad has four
// corners of its own, as the tile's logic and tests expect).
//
// Near, a grid: the same quads on corners shared by the quads of one atlas frame, drawn with a
// material that lays the frame over each unit square (Material::atlasCell), so it looks just as
// the tile's mesh does for about a third of the vertices.
//
// From afar: one cell for every two by two of the tile's quads, its corners the tile's own
// corners, so it lies on the tile's surface wherever the two meet. Along the tile's edges it
// keeps every corner: it meets a neighbouring tile, near or far, along the very same line, and
// no crack opens between them. A 16 x 16 tile of 512 triangles and 1024 vertices draws from afar
// as 160 triangles on little more than a hundred vertices. Each cell takes the atlas frame of its
// mean height, as a quad does; the frame is mirrored from one cell to the next so that cells of
// one frame share their corners.

#include <vector>

#include "engine/core/Maths.h"

namespace engine {
class Mesh;
}

namespace game {

// Where an atlas frame lies in the texture (an inset rectangle of texture coordinates).
struct FrameRect {
  float uL = 0.0f, uR = 0.0f, vB = 0.0f, vT = 0.0f;
};

struct StandInInput {
  int columns = 0;  // the tile's quads along x
  int rows = 0;     // and along z
  // (columns + 1) x (rows + 1) corners, row by row along x: heights[cz * (columns + 1) + cx].
  const std::vector<float>* heights = nullptr;
  const std::vector<engine::Vec3>* normals = nullptr;
  // The frame of a cell from its height on the x100 scale, and where each frame lies.
  int (*frameForHeight)(float) = nullptr;
  std::vector<FrameRect> frames;
};

// Fills `out` (positions in the tile's own units, as the tile's mesh has them). Leaves it empty
// and returns false for tiles it cannot halve: an odd number of quads or fewer than four along a
// side.
bool BuildDistantTile(const StandInInput& in, engine::Mesh& out);

// The near grid: `quadFrames` holds each quad's frame, row by row along x, as the tile's own
// quads chose it. Its texture coordinates are each frame's bottom-left corner (uL, vB). False,
// and `out` empty, when the sizes do not match.
bool BuildGridTile(const StandInInput& in, const std::vector<int>& quadFrames, engine::Mesh& out);

}  // namespace game
