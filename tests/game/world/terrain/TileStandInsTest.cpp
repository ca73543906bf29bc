// The stand-ins a tile is drawn with. From afar: it lies on the tile's corners, covers the tile
// once, faces up, keeps every corner along the tile's edges (so it meets any neighbour without a
// crack), takes each cell's frame from its mean height, and refuses sizes it cannot halve. Near:
// the tile's own triangles on shared corners, each quad naming its frame. Also what a chunk
// hands its mesh holder.

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/core/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/terrain/TileStandIns.h"
#include "tests/game/world/terrain/TerrainTestSupport.h"

namespace game::test {
namespace {

using namespace engine;

// Rolling ground with a sharp ridge, so that every cell's quads differ from the cell's plane.
std::vector<float> Ground(int columns, int rows) {
  std::vector<float> h;
  for (int z = 0; z <= rows; ++z) {
    for (int x = 0; x <= columns; ++x) {
      h.push_back(0.8f * std::sin(0.7f * static_cast<float>(x)) + 0.5f * std::cos(1.3f * static_cast<float>(z)) +
                  ((x + z) % 3 == 0 ? 0.6f : 0.0f));
    }
  }
  return h;
}

int ByHeight(float q) { return q > 120.0f ? 1 : 0; }

struct Fixture {
  explicit Fixture(int columns = 16, int rows = 16) : heights(Ground(columns, rows)) {
    normals.assign(heights.size(), Vec3(0, 1, 0));
    in.columns = columns;
    in.rows = rows;
    in.heights = &heights;
    in.normals = &normals;
    in.frameForHeight = &ByHeight;
    in.frames = {FrameRect{0.05f, 0.45f, 0.55f, 0.95f}, FrameRect{0.55f, 0.95f, 0.55f, 0.95f}};
  }
  float HeightAt(float x, float z) const {
    return heights[static_cast<std::size_t>(std::lround(z)) * static_cast<std::size_t>(in.columns + 1) +
                   static_cast<std::size_t>(std::lround(x))];
  }
  std::vector<float> heights;
  std::vector<Vec3> normals;
  StandInInput in;
};

TEST(DistantTileTest, LiesOnTheTilesCornersAndCoversItOnceFacingUp) {
  Fixture f;
  Mesh m;
  ASSERT_TRUE(BuildDistantTile(f.in, m));
  std::string error;
  ASSERT_TRUE(m.Validate(error)) << error;
  // 36 inner cells of two triangles, 24 edge cells of three, 4 corner cells of four.
  EXPECT_EQ(m.triangleCount(), 160u);
  EXPECT_LT(m.positions.size(), 200u) << "cells of one frame share their corners";
  for (const Vec3& p : m.positions) {
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.z, std::round(p.z));
    EXPECT_EQ(p.y, f.HeightAt(p.x, p.z)) << p.x << "," << p.z;
  }
  double area = 0.0;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    // The tile's own quads wind so that (b - a) x (c - a) points up.
    const float up = glm::cross(b - a, c - a).y;
    EXPECT_GT(up, 0.0f) << "triangle " << t / 3;
    area += 0.5 * up;
  }
  EXPECT_DOUBLE_EQ(area, 256.0) << "the triangles cover the tile's 256 unit squares once";
}

TEST(DistantTileTest, ItsOutlineIsTheTilesOwnEdgeCornerByCorner) {
  // Edges used by one triangle only are the outline; for the stand-in to meet any neighbour
  // without a crack they must be the tile's own unit edges along its border, every one of them.
  Fixture f;
  Mesh m;
  ASSERT_TRUE(BuildDistantTile(f.in, m));
  using Point = std::pair<int, int>;
  std::map<std::pair<Point, Point>, int> uses;
  const auto point = [&](std::uint32_t i) { return Point{std::lround(m.positions[i].x), std::lround(m.positions[i].z)}; };
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      Point a = point(m.indices[t + k]), b = point(m.indices[t + (k + 1) % 3]);
      if (b < a) std::swap(a, b);
      ++uses[{a, b}];
    }
  }
  std::set<std::pair<Point, Point>> outline;
  for (const auto& [edge, count] : uses) {
    EXPECT_LE(count, 2);
    if (count == 1) outline.insert(edge);
  }
  std::set<std::pair<Point, Point>> border;
  for (int i = 0; i < 16; ++i) {
    border.insert({{i, 0}, {i + 1, 0}});
    border.insert({{i, 16}, {i + 1, 16}});
    border.insert({{0, i}, {0, i + 1}});
    border.insert({{16, i}, {16, i + 1}});
  }
  EXPECT_EQ(outline, border);
}

TEST(DistantTileTest, EachCellTakesTheFrameOfItsMeanHeightMirroredFromItsNeighbour) {
  Fixture f(4, 4);
  // Cell (1, 0) (quads x 2..3, z 0..1) is raised past the frame's threshold, the others not.
  for (int z = 0; z <= 2; ++z) {
    for (int x = 2; x <= 4; ++x) f.heights[static_cast<std::size_t>(z * 5 + x)] = 2.0f;
  }
  for (int z = 0; z <= 4; ++z) {
    for (int x = 0; x <= 4; ++x) {
      if (!(x >= 2 && z <= 2)) f.heights[static_cast<std::size_t>(z * 5 + x)] = 0.0f;
    }
  }
  Mesh m;
  ASSERT_TRUE(BuildDistantTile(f.in, m));
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    Vec3 centre(0.0f);
    Vec2 uv(0.0f);
    for (int k = 0; k < 3; ++k) {
      centre += m.positions[m.indices[t + k]] / 3.0f;
      uv += m.uvs[m.indices[t + k]] / 3.0f;
    }
    const bool raised = centre.x > 2.0f && centre.z < 2.0f;
    const FrameRect& r = f.in.frames[raised ? 1 : 0];
    EXPECT_TRUE(uv.x > r.uL && uv.x < r.uR && uv.y > r.vB && uv.y < r.vT) << "triangle " << t / 3;
  }
  // Corner (2, 4) is shared by cells (0, 1) and (1, 1), both of frame 0: one vertex, at the
  // frame's right side for the left cell and so, mirrored, for the right one too.
  int atCorner = 0;
  for (std::size_t v = 0; v < m.positions.size(); ++v) {
    if (m.positions[v].x == 2.0f && m.positions[v].z == 4.0f) {
      ++atCorner;
      EXPECT_FLOAT_EQ(m.uvs[v].x, 0.45f);
    }
  }
  EXPECT_EQ(atCorner, 1);
}

TEST(DistantTileTest, RefusesWhatItCannotHalve) {
  struct Case {
    const char* what;
    int columns, rows;
    bool mismatchedHeights;
  } cases[] = {
      {"odd columns", 15, 16, false}, {"odd rows", 16, 7, false},  {"too narrow", 2, 16, false},
      {"too short", 16, 2, false},    {"no quads", 0, 0, false},   {"heights of another size", 16, 16, true},
  };
  for (const Case& c : cases) {
    Fixture f(std::max(c.columns, 0), std::max(c.rows, 0));
    if (c.mismatchedHeights) f.heights.pop_back();
    Mesh m;
    m.positions.emplace_back(1.0f);  // what was there goes
    EXPECT_FALSE(BuildDistantTile(f.in, m)) << c.what;
    EXPECT_TRUE(m.positions.empty() && m.indices.empty()) << c.what;
  }
}

TEST(GridTileTest, TheTilesOwnTrianglesOnCornersSharedWithinAFrame) {
  Fixture f(6, 4);
  std::vector<int> frames;
  for (int z = 0; z < 4; ++z) {
    for (int x = 0; x < 6; ++x) frames.push_back(x < 3 ? 0 : 1);  // two patches
  }
  Mesh m;
  ASSERT_TRUE(BuildGridTile(f.in, frames, m));
  std::string error;
  ASSERT_TRUE(m.Validate(error)) << error;
  // 7 x 5 corners, and the column where the patches meet twice.
  EXPECT_EQ(m.positions.size(), 7u * 5u + 5u);
  ASSERT_EQ(m.indices.size(), 6u * 4u * 6u);
  for (int z = 0; z < 4; ++z) {
    for (int x = 0; x < 6; ++x) {
      SCOPED_TRACE(testing::Message() << "quad " << x << "," << z);
      const std::size_t q = static_cast<std::size_t>(z * 6 + x) * 6;
      // c00 c01 c10, then c10 c01 c11, as the tile's own quads.
      const std::pair<int, int> corners[6] = {{x, z}, {x, z + 1}, {x + 1, z}, {x + 1, z}, {x, z + 1}, {x + 1, z + 1}};
      const FrameRect& r = f.in.frames[static_cast<std::size_t>(frames[static_cast<std::size_t>(z * 6 + x)])];
      for (std::size_t k = 0; k < 6; ++k) {
        const std::uint32_t v = m.indices[q + k];
        EXPECT_EQ(m.positions[v], Vec3(static_cast<float>(corners[k].first), f.HeightAt(static_cast<float>(corners[k].first),
                                                                                          static_cast<float>(corners[k].second)),
                                       static_cast<float>(corners[k].second)));
        EXPECT_EQ(m.uvs[v], Vec2(r.uL, r.vB)) << "every corner names its quad's frame";
      }
    }
  }
  frames.pop_back();
  EXPECT_FALSE(BuildGridTile(f.in, frames, m));
  EXPECT_TRUE(m.positions.empty());
}

TEST(DistantTileTest, AChunkGivesItsHolderTheGridAndTheDistantStandInOnlyWhenAskedTo) {
  ChunkField field;
  TerrainChunk& plain = field.MakeChunk(Vec3(0.0f), 4242);
  TerrainChunk& far = field.MakeChunk(Vec3(32.0f, 0.0f, 0.0f), 4242);
  far.DistantFrom = 200.0f;
  plain.Draw();
  far.Draw();
  const MeshHolder* plainHolder = plain.object().GetComponent<MeshHolder>();
  ASSERT_NE(plainHolder, nullptr);
  EXPECT_EQ(plainHolder->distantMesh, nullptr);
  // Near, every tile draws its grid with the atlas laid as frames.
  ASSERT_NE(plainHolder->drawnMesh, nullptr);
  EXPECT_EQ(plainHolder->drawnMesh->triangleCount(), plain.mesh->triangleCount());
  EXPECT_LT(plainHolder->drawnMesh->positions.size(), plain.mesh->positions.size() / 2);
  ASSERT_NE(plainHolder->drawnMaterial, nullptr);
  EXPECT_GT(plainHolder->drawnMaterial->atlasCell.x, 0.0f);
  EXPECT_EQ(plainHolder->drawnMaterial->texture, plain.object().GetComponent<MeshRenderer>()->sharedMaterial()->texture);
  const MeshHolder* holder = far.object().GetComponent<MeshHolder>();
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(holder->distantMesh, nullptr);
  EXPECT_EQ(holder->distantFrom, 200.0f);
  EXPECT_EQ(holder->distantMesh->triangleCount(), 160u);
  // Every stand-in vertex is a vertex of the tile's own mesh, height and normal alike.
  std::map<std::pair<float, float>, std::pair<float, Vec3>> tile;
  for (std::size_t v = 0; v < far.mesh->positions.size(); ++v) {
    const Vec3 p = far.mesh->positions[v];
    tile[{p.x, p.z}] = {p.y, far.mesh->normals[v]};
  }
  for (std::size_t v = 0; v < holder->distantMesh->positions.size(); ++v) {
    const Vec3 p = holder->distantMesh->positions[v];
    const auto it = tile.find({p.x, p.z});
    ASSERT_NE(it, tile.end()) << p.x << "," << p.z;
    EXPECT_EQ(p.y, it->second.first);
    EXPECT_EQ(holder->distantMesh->normals[v], it->second.second);
  }
  // Within the tile's bounds, which are what culling measures.
  const Bounds& b = far.mesh->bounds();
  const Bounds& d = holder->distantMesh->bounds();
  EXPECT_TRUE(d.min.y >= b.min.y && d.max.y <= b.max.y);
}

}  // namespace
}  // namespace game::test
