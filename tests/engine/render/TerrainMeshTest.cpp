// Terrain meshes: heights summed from bumps, the grid's counts with its hole and skirts, upward
// winding, normals from the surface's slope, height-band colours, and the "terrain" generator
// read from mesh files.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/render/TerrainMesh.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine::test {
namespace {

// The first vertex at (x, z): grid vertices come before the skirts hung under them.
std::optional<std::size_t> VertexAt(const Mesh& m, float x, float z) {
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    // Height is ignored, so a rim position with a skirt matches several vertices and the lowest
    // index wins. The tolerance absorbs rounding in the grid positions.
    if (std::abs(m.positions[i].x - x) < 1e-4f && std::abs(m.positions[i].z - z) < 1e-4f) return i;
  }
  return std::nullopt;
}

// Leaves hole, skirt, bands and stepping at their defaults; tests that need them set them on the
// returned settings.
TerrainSettings Grid(float size, int subdivisions, std::vector<TerrainBump> bumps = {}) {
  TerrainSettings s;
  s.size = size;
  s.subdivisions = subdivisions;
  s.bumps = std::move(bumps);
  return s;
}

// A bump is written x, z, radius, height. At distance d inside its radius r it adds height / 2 *
// (1 + cos(pi * d / r)), which falls smoothly from the full height at the centre to 0 at the rim.
TEST(TerrainHeight, SumsRaisedCosineBumpsThatEndAtTheirRadius) {
  const std::vector<TerrainBump> hill = {{10, -20, 40, 12}};
  const std::vector<TerrainBump> hillAndHollow = {{10, -20, 40, 12}, {30, -20, 20, -5}};
  const struct {
    const char* what;
    // A reference, so the rows share the named lists; the `{}` row binds to an empty temporary
    // that lives as long as the array, because brace initialisation extends its life.
    const std::vector<TerrainBump>& bumps;
    float x, z, height;
  } cases[] = {
      {"the centre has the full height", hill, 10, -20, 12},
      {"half the radius out has half", hill, 10, 0, 6},
      {"a quarter out", hill, 10 + 10 * std::sqrt(0.5f), -20 + 10 * std::sqrt(0.5f), 6 * (1 + std::sqrt(0.5f))},
      {"at the radius nothing is left", hill, 50, -20, 0},
      {"far away it is level ground", hill, 300, 250, 0},
      {"no bumps is flat", {}, 7, 7, 0},
      {"overlapping bumps add up", hillAndHollow, 30, -20, 6 - 5},
      {"a hollow on the hill's flank", hillAndHollow, 40, -20, 6 * (1 - std::sqrt(0.5f)) - 2.5f},
  };
  // The last row, traced: (40, -20) is 30 from the hill's centre, leaving 6 * (1 - 0.707) = 1.76,
  // and 10 from the hollow's, half its radius, adding -2.5; the sum is about -0.74.
  for (const auto& c : cases) EXPECT_NEAR(TerrainHeight(c.bumps, c.x, c.z), c.height, 1e-3f) << c.what;
}

TEST(TerrainMesh, VerticesSitOnTheSummedHeights) {
  // Cells of 5 units: (5, -5) and (-10, 10) are grid vertices.
  const std::vector<TerrainBump> bumps = {{5, -5, 6, 3}, {5, -5, 12, 1}};
  const auto mesh = MakeTerrain(Grid(20, 4, bumps));
  // Both bumps are centred on this vertex, so their full heights add up: 3 + 1 = 4.
  const auto top = VertexAt(*mesh, 5, -5);
  ASSERT_TRUE(top);
  EXPECT_NEAR(mesh->positions[*top].y, 4.0f, 1e-4f);
  // With no skirt set, the mesh has only ground vertices, so the height function must hold for the
  // whole list.
  for (const Vec3& p : mesh->positions) EXPECT_NEAR(p.y, TerrainHeight(bumps, p.x, p.z), 1e-4f);
  EXPECT_NEAR(mesh->bounds().max.y, 4.0f, 1e-4f);
  EXPECT_TRUE(VecNear(mesh->bounds().min, Vec3(-10, 0, -10), 1e-4f)) << "the far corner is beyond both bumps";
  EXPECT_NEAR(mesh->bounds().max.x, 10.0f, 1e-4f);
}

// A grid of n subdivisions has (n + 1)^2 vertices and 2 * n^2 triangles: for n = 4, 25 and 32.
// Skirts add two of each per rim edge, and a hole has a rim of its own: the ring has 24 outer and
// 8 inner edges, so 48 + 64 = 112 vertices and 64 + 64 = 128 triangles.
TEST(TerrainMesh, CountsFollowTheGridTheHoleAndTheSkirts) {
  const struct {
    const char* what;
    float size;
    int subdivisions;
    float hole, skirt;
    std::size_t vertices, triangles;
  } cases[] = {
      {"one cell", 10, 1, 0, 0, 4, 2},
      {"a plain grid", 20, 4, 0, 0, 25, 32},
      {"skirts: two vertices and triangles per rim edge", 20, 4, 0, 2, 25 + 2 * 16, 32 + 2 * 16},
      // Cells of 10; the hole takes the middle 2 x 2 cells and the one vertex only they use.
      {"a ring", 60, 6, 20, 0, 48, 2 * (36 - 4)},
      {"a ring with skirts on both rims", 60, 6, 20, 1, 48 + 2 * (24 + 8), 2 * (36 - 4) + 2 * (24 + 8)},
      {"a hole smaller than a cell takes nothing", 60, 6, 9, 0, 49, 72},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The ground is given a hill, so the counts are checked on uneven terrain too.
    TerrainSettings s = Grid(c.size, c.subdivisions, {{0, 0, c.size, 3}});
    s.hole = c.hole;
    s.skirt = c.skirt;
    const auto mesh = MakeTerrain(s);
    std::string error;
    EXPECT_TRUE(mesh->Validate(error)) << error;
    EXPECT_EQ(mesh->positions.size(), c.vertices);
    EXPECT_EQ(mesh->triangleCount(), c.triangles);
    EXPECT_EQ(mesh->normals.size(), mesh->positions.size());
    EXPECT_EQ(mesh->uvs.size(), mesh->positions.size());
    EXPECT_TRUE(mesh->colours.empty()) << "no bands, no colours";
  }
}

TEST(TerrainMesh, AFlatGridFacesStraightUp) {
  const auto mesh = MakeTerrain(Grid(30, 6));
  for (std::size_t t = 0; t < mesh->triangleCount(); ++t) {
    // The face normal's length grows with the triangle's area, so it is normalised before the
    // comparison.
    ASSERT_TRUE(VecNear(glm::normalize(FaceNormal(*mesh, t)), kWorldUp)) << "triangle " << t;
  }
  for (const Vec3& n : mesh->normals) ASSERT_TRUE(VecNear(n, kWorldUp));
  // Texture coordinates run from (0, 0) at the first vertex to (1, 1) at the last. This holds for
  // the end of the list because there are no skirt vertices after the grid. The added 0 only makes
  // a Vec3 for VecNear.
  EXPECT_TRUE(VecNear(Vec3(mesh->uvs.front(), 0), Vec3(0, 0, 0)));
  EXPECT_TRUE(VecNear(Vec3(mesh->uvs.back(), 0), Vec3(1, 1, 0)));
}

// Checks the stored normals against two independent sources: the slope of the height function at
// each vertex and the winding of the triangles.
TEST(TerrainMesh, NormalsOnASlopeLeanDownhillAndMatchTheSurface) {
  const std::vector<TerrainBump> hill = {{0, 0, 50, 20}};
  const auto mesh = MakeTerrain(Grid(100, 40, hill));
  std::size_t tilted = 0;
  for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
    const Vec3 p = mesh->positions[i], n = mesh->normals[i];
    ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    // The surface's own normal, from central differences of the heights.
    const float e = 0.01f;
    const float dx = (TerrainHeight(hill, p.x + e, p.z) - TerrainHeight(hill, p.x - e, p.z)) / (2 * e);
    const float dz = (TerrainHeight(hill, p.x, p.z + e) - TerrainHeight(hill, p.x, p.z - e)) / (2 * e);
    // A surface y = h(x, z) has the normal (-dh/dx, 1, -dh/dz) before normalising, so it leans
    // away from rising ground.
    ASSERT_TRUE(VecNear(n, glm::normalize(Vec3(-dx, 1, -dz)), 2e-3f)) << "vertex " << i;
    const Vec2 outward(p.x, p.z);
    // The hill is level at its top and at its foot, so vertices close to either are left out of
    // the leaning checks.
    if (glm::length(outward) > 1.0f && glm::length(outward) < 49.0f) {
      ++tilted;
      ASSERT_LT(n.y, 0.999f) << "vertex " << i << " on the slope looks straight up";
      ASSERT_GT(glm::dot(Vec2(n.x, n.z), outward), 0.0f) << "vertex " << i << " leans uphill";
    }
  }
  // Without this, the two checks above could pass by never having run.
  EXPECT_GT(tilted, 100u);
  // Half way out the slope is steepest: 20 * pi / 100 per unit.
  EXPECT_TRUE(VecNear(TerrainNormal(hill, 25, 0), glm::normalize(Vec3(20 * glm::pi<float>() / 100, 1, 0)), 1e-4f));
  for (std::size_t t = 0; t < mesh->triangleCount(); ++t) {
    const Vec3 face = glm::normalize(FaceNormal(*mesh, t));
    ASSERT_GT(face.y, 0.0f) << "triangle " << t << " faces down";
    // A cosine of 0.95 allows about 18 degrees between a flat triangle and the curved surface's
    // normal at its first corner.
    ASSERT_GT(glm::dot(face, mesh->normals[mesh->indices[t * 3]]), 0.95f) << "triangle " << t;
  }
}

// The middle has cells of 2.5 and the ring cells of 10, so on the seam the ring's vertices
// coincide with every fourth one of the middle. Equal normals there require shading that does not
// depend on the cell size, and both bumps reach across the seam so that heights and slopes vary
// along it.
TEST(TerrainMesh, ARingAndTheMiddleItSurroundsMeetExactly) {
  const std::vector<TerrainBump> bumps = {{12, 5, 30, 9}, {-20, -15, 25, -4}};
  const auto middle = MakeTerrain(Grid(40, 16, bumps));
  TerrainSettings ring = Grid(80, 8, bumps);
  ring.hole = 40;
  const auto outer = MakeTerrain(ring);
  int shared = 0;
  for (std::size_t i = 0; i < outer->positions.size(); ++i) {
    const Vec3 p = outer->positions[i];
    // Keeps only the square rim of the hole, which lies 20 from the centre along x or z; the extra
    // 0.001 covers rounding.
    if (std::max(std::abs(p.x), std::abs(p.z)) > 20.001f) continue;
    const auto match = VertexAt(*middle, p.x, p.z);
    ASSERT_TRUE(match) << "the ring's inner rim vertex at " << p.x << ", " << p.z << " has no partner";
    ++shared;
    EXPECT_NEAR(middle->positions[*match].y, p.y, 1e-4f);
    EXPECT_TRUE(VecNear(middle->normals[*match], outer->normals[i], 1e-5f)) << "shading differs across the seam";
  }
  EXPECT_EQ(shared, 16) << "the hole's rim: 4 x 4 ring cells of 10";
}

TEST(TerrainMesh, SkirtsHangStraightDownAndFaceAwayFromTheGround) {
  TerrainSettings s = Grid(60, 6, {{0, 0, 40, 8}});
  s.hole = 20;
  s.skirt = 1.5f;
  const auto mesh = MakeTerrain(s);
  // Tells whether a point is over the ring by its square distance from the centre: the ground lies
  // from 10, the hole's rim, to 30, the outer rim.
  const auto onGround = [](Vec3 p) {
    const float r = std::max(std::abs(p.x), std::abs(p.z));
    return r >= 10.0f && r <= 30.0f;
  };
  int skirts = 0;
  for (std::size_t t = 0; t < mesh->triangleCount(); ++t) {
    const Vec3 face = glm::normalize(FaceNormal(*mesh, t));
    // A skirt's lower edge hangs directly under its upper one, so its face normal has no vertical
    // part. Ground triangles point upwards and are skipped.
    if (std::abs(face.y) > 1e-4f) continue;
    ++skirts;
    const Vec3 c = Centroid(*mesh, t);
    // A unit step along the normal must leave the ground and a step back must reach it. On the
    // outer rim that goes from 30 to 31 and 29; on the hole's rim, from 10 to 9 and 11.
    ASSERT_FALSE(onGround(c + face)) << "skirt triangle " << t << " faces onto the ground";
    ASSERT_TRUE(onGround(c - face)) << "skirt triangle " << t;
    for (int k = 0; k < 3; ++k) {
      const Vec3 p = mesh->positions[mesh->indices[t * 3 + static_cast<std::size_t>(k)]];
      const float ground = TerrainHeight(s.bumps, p.x, p.z);
      // A skirt corner is either on the ground or exactly the skirt's depth below it.
      ASSERT_TRUE(std::abs(p.y - ground) < 1e-4f || std::abs(p.y - (ground - 1.5f)) < 1e-4f) << "triangle " << t;
    }
  }
  EXPECT_EQ(skirts, 2 * (24 + 8));
}

// Blending is linear between neighbouring bands: 17.5 is three quarters of the way from green to
// white, so red is 0.75 * 255 = 191 and green 100 + 0.75 * 155 = 216. Stepping takes the highest
// band at or below the height, so 19.9 is still green and 20 is white. Outside the bands, both
// modes keep the nearest end's colour.
TEST(TerrainBands, BlendBetweenHeightsOrStepAtThem) {
  const Colour32 red{200, 0, 0, 255}, green{0, 100, 0, 255}, white{255, 255, 255, 255};
  const std::vector<TerrainBand> bands = {{0, red}, {10, green}, {20, white}};
  const struct {
    float height;
    bool stepped;
    Colour32 colour;
  } cases[] = {
      {-5, false, red},       {0, false, red},          {5, false, {100, 50, 0, 255}}, {10, false, green},
      {17.5f, false, {191, 216, 191, 255}}, {25, false, white}, {-5, true, red},  {5, true, red},
      {10, true, green},      {19.9f, true, green},     {20, true, white},             {99, true, white},
  };
  for (const auto& c : cases) {
    const Colour32 got = TerrainBandColour(bands, c.height, c.stepped);
    EXPECT_EQ(got, c.colour) << "height " << c.height << (c.stepped ? " stepped" : " blended") << ": got "
                             << int(got.r) << ", " << int(got.g) << ", " << int(got.b);
  }
  // A single band has no neighbour to blend with and must colour all heights.
  EXPECT_EQ(TerrainBandColour({{3, green}}, -100, false), green);
  EXPECT_EQ(TerrainBandColour({{3, green}}, 100, true), green);
}

TEST(TerrainBands, PaintEachVertexByItsHeight) {
  TerrainSettings s = Grid(40, 8, {{0, 0, 20, 30}});
  s.bands = {{2, Colour32{0, 160, 0, 255}}, {25, Colour32{240, 240, 240, 255}}};
  s.stepped = true;
  const auto mesh = MakeTerrain(s);
  ASSERT_EQ(mesh->colours.size(), mesh->positions.size());
  for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
    // Heights below the first band at 2 still take its colour. Only the summit and the four
    // vertices 5 units from it reach 25: 15 * (1 + cos(pi / 4)) = 25.6.
    EXPECT_EQ(mesh->colours[i], mesh->positions[i].y >= 25 ? s.bands[1].colour : s.bands[0].colour) << "vertex " << i;
  }
  // Cells are 5 units, so (0, 0) and (20, 20) are grid vertices and the lookups can be
  // dereferenced directly.
  EXPECT_EQ(mesh->colours[*VertexAt(*mesh, 0, 0)], s.bands[1].colour) << "the summit";
  EXPECT_EQ(mesh->colours[*VertexAt(*mesh, 20, 20)], s.bands[0].colour) << "the valley";
}

class TerrainFiles : public AssetFileTest<Mesh> {};

TEST_F(TerrainFiles, TakeTheirParameters) {
  folder.Write("meshes/Valley.toml",
               "generator = \"terrain\"\nsize = 40\nsubdivisions = 8\nbumps = [[10, -10, 15, 6.5], [-5, 5, 10, -2]]\n"
               "bands = [[0, \"#406020\"], [6, [1, 1, 1]]]\nstepped = true\nskirt = 1\nhole = 10\n");
  const std::shared_ptr<Mesh> valley = Load("Valley");
  ASSERT_TRUE(valley) << error;
  // Cells of 5; the hole is the middle 2 x 2; skirts round 32 rim and 8 hole edges.
  EXPECT_EQ(valley->triangleCount(), 2u * (64 - 4) + 2u * (32 + 8));
  // The bump centres are 21.2 apart, more than either radius, so each centre keeps exactly its own
  // height: 6.5 here, above the second band at 6, and -2 at the other, below the first band at 0.
  const auto top = VertexAt(*valley, 10, -10);
  ASSERT_TRUE(top);
  EXPECT_NEAR(valley->positions[*top].y, 6.5f, 1e-4f);
  EXPECT_EQ(valley->colours[*top], (Colour32{255, 255, 255, 255}));
  EXPECT_NEAR(valley->positions[*VertexAt(*valley, -5, 5)].y, -2.0f, 1e-4f);
  EXPECT_EQ(valley->colours[*VertexAt(*valley, -5, 5)], (Colour32{0x40, 0x60, 0x20, 255}));
  // (-5, 5) is a corner of the hole, so a skirt of depth 1 hangs from it: -2 - 1 = -3.
  EXPECT_NEAR(valley->bounds().min.y, -3.0f, 1e-4f) << "the skirt under the hollow";

  // Only the generator is named, so the expected 32 x 32 cells, the level ground and the missing
  // hole all come from defaults.
  folder.Write("meshes/Flat.toml", "generator = \"terrain\"\n");
  const std::shared_ptr<Mesh> flat = Load("Flat");
  ASSERT_TRUE(flat) << error;
  EXPECT_EQ(flat->triangleCount(), 2u * 32 * 32);
  EXPECT_EQ(flat->bounds().max.y, 0.0f);
}

// The "#<-" in each text marks the line the error must name; "#" starts a TOML comment, so the
// marker does not change what is read. Items are numbered from 1 in the messages. Some rows sit
// right on a limit: two bands at the same height, or a hole equal to the size, are refused.
TEST_F(TerrainFiles, BadParametersAreRefusedNamingTheKey) {
  const struct {
    const char* what;
    const char* text;
    const char* fragment;
  } cases[] = {
      {"bumps not a list", "size = 10\nbumps = 4 #<-\n", "'bumps' must be an array of [x, z, radius, height]"},
      {"a bump too short", "bumps = [[0, 0, 5, 1],\n  [0, 0, 5]] #<-\n", "'bumps' item 2 must be [x, z, radius, height]"},
      {"a bump not numbers", "bumps = [[0, 0, \"wide\", 1]] #<-\n", "'bumps' item 1 must be"},
      {"a bump without radius", "bumps = [[0, 0, 0, 1]] #<-\n", "'bumps' item 1: the radius must lie above 0"},
      {"bands not a list", "bands = \"green\" #<-\n", "'bands' must be an array of [height, colour]"},
      {"no bands", "bands = [] #<-\n", "'bands' needs at least one"},
      {"a band without a colour", "bands = [[0]] #<-\n", "'bands' item 1 must be [height, colour]"},
      {"bands out of order", "bands = [[5, \"#FFFFFF\"],\n [5, \"#000000\"]] #<-\n", "'bands' must rise in height"},
      {"a band's bad colour", "bands = [[0, \"#12\"]] #<-\n", "'bands' item 1: "},
      {"hole as big as the ground", "size = 50\nhole = 50 #<-\n", "'hole' must be smaller than 'size'"},
      {"negative skirt", "skirt = -1 #<-\n", "'skirt' must lie between 0"},
      {"too many subdivisions", "subdivisions = 600 #<-\n", "'subdivisions' must lie between 1 and 512"},
      {"a flat colour instead of bands", "colour = \"#00FF00\" #<-\n", "unknown key 'colour'"},
      {"stepped not a flag", "stepped = 1 #<-\n", "'stepped' must be true or false"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "BadTerrain" + std::to_string(n++);
    const std::string text = std::string("generator = \"terrain\"\n") + c.text;
    const std::filesystem::path file = folder.Write("meshes/" + name + ".toml", text);
    EXPECT_FALSE(Load(name)) << c.what;
    const std::string where = file.string() + ":" + std::to_string(LineOf(text)) + ": ";
    // `rfind` with position 0 matches only at the start, so the message must begin with the file
    // and line.
    EXPECT_EQ(error.rfind(where, 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace engine::test
