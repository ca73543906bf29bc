#pragma once
// Rolling ground as a mesh: a square grid in the xz plane, centred on the origin, whose heights
// are the sum of smooth round bumps (a raised cosine each: full height at its centre, falling
// smoothly to nothing at its radius; a negative height digs a hollow). Vertex colours come from
// height bands so grass turns to rock and snow up the slopes. Normals are the surface's own
// (from the slope of the bumps, not from the triangles), so separate pieces of one landscape
// (a fine middle and a coarse ring round it) shade alike where they meet.

#include <memory>
#include <vector>

#include "engine/core/Mesh.h"

namespace engine {

class AssetData;

struct TerrainBump {
  float x = 0.0f;
  float z = 0.0f;
  float radius = 1.0f;  // above 0
  float height = 0.0f;
};

struct TerrainBand {
  float height = 0.0f;
  Colour32 colour;
};

struct TerrainSettings {
  float size = 100.0f;
  int subdivisions = 32;  // cells along each side
  std::vector<TerrainBump> bumps;
  // Rising heights. Empty: no vertex colours. Otherwise a vertex below the first band takes its
  // colour, above the last the last one's; between two bands the colour is blended, or with
  // `stepped` it is the colour of the highest band at or below the vertex.
  std::vector<TerrainBand> bands;
  bool stepped = false;
  // The side of a centred square whose cells are left out (0: none): a ring round a finer piece.
  float hole = 0.0f;
  // How far a strip hangs down from every open edge (the rim and the hole's edge; 0: none), so
  // two pieces of different fineness meet without a crack between them.
  float skirt = 0.0f;
};

// Ground height at (x, z): the sum of the bumps.
float TerrainHeight(const std::vector<TerrainBump>& bumps, float x, float z);
// The unit normal of that surface at (x, z).
Vec3 TerrainNormal(const std::vector<TerrainBump>& bumps, float x, float z);
// The colour of the bands at `height` (white without bands).
Colour32 TerrainBandColour(const std::vector<TerrainBand>& bands, float height, bool stepped);

// The grid: (subdivisions + 1)^2 vertices less those only the hole's cells used, two triangles
// per cell wound to face up, texture coordinates 0..1 across the square, then the skirts (two
// new vertices and two triangles per open cell edge, facing away from the grid).
std::shared_ptr<Mesh> MakeTerrain(const TerrainSettings& settings);

// The "terrain" mesh generator's keys read from an asset file (size, subdivisions, bumps,
// bands, stepped, hole, skirt); a problem is recorded in `data` and gives nullptr.
std::shared_ptr<Mesh> MakeTerrainFromData(AssetData& data);

}  // namespace engine
