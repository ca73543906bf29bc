// Primitive meshes: sizes, closed surfaces wound consistently with normals pointing out, flat
// facets, and the mesh asset kind (built-ins and generator files).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "engine/render/Primitives.h"
#include "engine/scene/AssetLibrary.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine::test {
namespace {

// Every edge, keyed by its end points (rounded), counted per direction: a closed surface wound
// consistently uses each edge once in each direction.
::testing::AssertionResult ClosedAndConsistentlyWound(const Mesh& m) {
  using Key = std::tuple<long, long, long>;
  // Positions are compared, not indices, because flat-shaded faces have their own vertices at
  // shared corners. Rounding to 1/10000 makes corners equal when they differ only by float error;
  // 0.5 becomes 5000.
  auto key = [](Vec3 p) {
    return Key{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
  };
  std::map<std::pair<Key, Key>, int> edges;
  for (std::size_t t = 0; t < m.triangleCount(); ++t) {
    for (int e = 0; e < 3; ++e) {
      const Key from = key(m.positions[m.indices[t * 3 + static_cast<std::size_t>(e)]]);
      // The remainder closes the triangle: its edges run 0 to 1, 1 to 2 and 2 to 0.
      const Key to = key(m.positions[m.indices[t * 3 + static_cast<std::size_t>((e + 1) % 3)]]);
      ++edges[{from, to}];
    }
  }
  for (const auto& [edge, count] : edges) {
    const auto reverse = edges.find({edge.second, edge.first});
    // A missing reverse edge counts as 0, which is what the border of an open surface gives.
    const int back = reverse == edges.end() ? 0 : reverse->second;
    // Both counts must be 1. A triangle wound the wrong way would run along its neighbour's edge
    // in the same direction, giving 2 one way and 0 the other.
    if (count != 1 || back != 1) {
      return ::testing::AssertionFailure() << "an edge is used " << count << " time(s) one way and " << back
                                           << " the other";
    }
  }
  return ::testing::AssertionSuccess();
}

// One row of the shape table: how to build the mesh and what to expect of it. The shapes marked as
// not closed leave inside empty, so closed must be checked before inside is called.
struct ShapeCase {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  std::size_t triangles;
  Vec3 min, max;
  bool closed;
  // A point inside the solid near the given surface point (for outward checks).
  std::function<Vec3(Vec3)> inside;
};

// Serves the convex shapes centred on the origin, where a line from the centre to any face leaves
// the solid through that face.
Vec3 Origin(Vec3) { return Vec3(0.0f); }

std::vector<ShapeCase> Shapes() {
  // Capsule and torus need their own inside point. The capsule uses the nearest point of its core
  // line, y from -0.5 to 0.5. For the torus the origin lies in the hole, so faces on the inner
  // side would wrongly seem to point inwards.
  return {
      {"Cube", [] { return MakeCube(); }, 12, Vec3(-0.5f), Vec3(0.5f), true, Origin},
      {"Sphere", [] { return MakeSphere(); }, 288, Vec3(-0.5f), Vec3(0.5f), true, Origin},
      {"Cylinder", [] { return MakeCylinder(); }, 64, Vec3(-0.5f), Vec3(0.5f), true, Origin},
      {"Cone", [] { return MakeCone(); }, 32, Vec3(-0.5f), Vec3(0.5f), true, Origin},
      {"Capsule", [] { return MakeCapsule(); }, 192, Vec3(-0.5f, -1.0f, -0.5f), Vec3(0.5f, 1.0f, 0.5f), true,
       [](Vec3 p) { return Vec3(0.0f, std::clamp(p.y, -0.5f, 0.5f), 0.0f); }},
      {"Torus", [] { return MakeTorus(); }, 384, Vec3(-0.6f, -0.6f, -0.1f), Vec3(0.6f, 0.6f, 0.1f), true,
       [](Vec3 p) {  // the middle of the tube nearest to p
         // The ring lies in the xy plane with radius 0.5, so scaling the direction of p to that
         // length gives the tube's centre line. No point of the tube lies on the axis, so the
         // vector being normalised is not zero.
         const Vec2 around(p.x, p.y);
         return Vec3(glm::normalize(around) * 0.5f, 0.0f);
       }},
      {"Plane", [] { return MakePlane(); }, 200, Vec3(-5, 0, -5), Vec3(5, 0, 5), false, nullptr},
      {"Quad", [] { return MakeQuad(); }, 2, Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0), false, nullptr},
      {"Disc", [] { return MakeDisc(); }, 24, Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, 0.5f), false, nullptr},
  };
}

TEST(Primitives, HaveTheirSizeAndValidAttributes) {
  for (const ShapeCase& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    const std::shared_ptr<Mesh> mesh = shape.make();
    std::string error;
    EXPECT_TRUE(mesh->Validate(error)) << error;
    EXPECT_EQ(mesh->triangleCount(), shape.triangles);
    EXPECT_EQ(mesh->normals.size(), mesh->positions.size());
    EXPECT_EQ(mesh->uvs.size(), mesh->positions.size());
    // Stops here when the bounds are empty, since comparing their corners would then say nothing
    // about the shape.
    ASSERT_FALSE(mesh->bounds().empty);
    EXPECT_TRUE(VecNear(mesh->bounds().min, shape.min, 1e-4f));
    EXPECT_TRUE(VecNear(mesh->bounds().max, shape.max, 1e-4f));
    for (const Vec2& uv : mesh->uvs) {
      // The small margin allows for rounding at the ends of the range from 0 to 1.
      EXPECT_TRUE(uv.x >= -1e-6f && uv.x <= 1.0f + 1e-6f && uv.y >= -1e-6f && uv.y <= 1.0f + 1e-6f);
    }
  }
}

TEST(Primitives, ClosedShapesAreWatertightWithFacesPointingOut) {
  for (const ShapeCase& shape : Shapes()) {
    // Open shapes have border edges that are used in one direction only and no inside point, so
    // both checks below would fail on them.
    if (!shape.closed) continue;
    SCOPED_TRACE(shape.name);
    const std::shared_ptr<Mesh> mesh = shape.make();
    EXPECT_TRUE(ClosedAndConsistentlyWound(*mesh));
    for (std::size_t t = 0; t < mesh->triangleCount(); ++t) {
      const Vec3 centre = Centroid(*mesh, t);
      // The vector from the inside point to the triangle's centre points outwards, so a positive
      // dot product means the face does too. Only the sign matters, so the normal is not
      // normalised. Zero is refused as well, which catches triangles without area.
      ASSERT_GT(glm::dot(FaceNormal(*mesh, t), centre - shape.inside(centre)), 0.0f) << "triangle " << t;
    }
  }
}

TEST(Primitives, AreFlatShadedWithEveryVertexCarryingItsFacesNormal) {
  for (const ShapeCase& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    const std::shared_ptr<Mesh> mesh = shape.make();
    for (std::size_t t = 0; t < mesh->triangleCount(); ++t) {
      const Vec3 face = glm::normalize(FaceNormal(*mesh, t));
      for (int corner = 0; corner < 3; ++corner) {
        const Vec3 n = mesh->normals[mesh->indices[t * 3 + static_cast<std::size_t>(corner)]];
        // A cosine of 0.9999 allows less than one degree between the stored normal and the face,
        // so normals averaged across neighbouring faces would fail.
        ASSERT_GT(glm::dot(n, face), 0.9999f) << "triangle " << t;
      }
    }
  }
}

// The quad faces against the forward direction, so a camera looking along +z sees its front, while
// plane and disc face up.
TEST(Primitives, OneSidedShapesFaceTheirDocumentedWay) {
  const struct {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    Vec3 facing;
  } cases[] = {{"Plane", MakePlane(), kWorldUp}, {"Quad", MakeQuad(), -kWorldForward}, {"Disc", MakeDisc(), kWorldUp}};
  for (const auto& c : cases) {
    for (std::size_t t = 0; t < c.mesh->triangleCount(); ++t) {
      ASSERT_TRUE(VecNear(glm::normalize(FaceNormal(*c.mesh, t)), c.facing)) << c.name << " triangle " << t;
    }
  }
}

TEST(Primitives, SmoothSpheresShareNormalsThatPointAwayFromTheCentre) {
  // The last argument asks for smooth shading. Neighbouring faces then share vertices, so there
  // must be fewer of them than in the flat version with the same divisions.
  const std::shared_ptr<Mesh> sphere = MakeSphere(2.0f, 12, 8, true);
  EXPECT_LT(sphere->positions.size(), MakeSphere(2.0f, 12, 8, false)->positions.size());
  for (std::size_t i = 0; i < sphere->positions.size(); ++i) {
    // On a sphere centred at the origin the outward normal is the position scaled to length 1,
    // whatever the radius.
    EXPECT_TRUE(VecNear(sphere->normals[i], glm::normalize(sphere->positions[i]), 1e-4f)) << "vertex " << i;
  }
  EXPECT_TRUE(ClosedAndConsistentlyWound(*sphere));
  // Smooth shapes are missing from the table above, so their surfaces are checked for gaps here,
  // for the torus too.
  const std::shared_ptr<Mesh> ring = MakeTorus(1.0f, 0.25f, 16, 6, true);
  EXPECT_TRUE(ClosedAndConsistentlyWound(*ring));
}

class MeshAssets : public AssetFileTest<Mesh> {};

TEST_F(MeshAssets, BuiltInsComeByNameAndAreShared) {
  for (const char* name : {"Cube", "Sphere", "Cylinder", "Cone", "Capsule", "Plane", "Quad", "Disc", "Torus"}) {
    const std::shared_ptr<Mesh> mesh = Load(name);
    ASSERT_TRUE(mesh) << name << ": " << error;
    EXPECT_GT(mesh->triangleCount(), 0u);
    // Loading the same name twice must give the same pointer, so users of a built-in share one
    // mesh. Changing its contents would therefore affect them all.
    EXPECT_EQ(Load(name), mesh) << name;
  }
  // A name that is neither built in nor backed by a file gives no mesh, and the message has to
  // mention it.
  EXPECT_FALSE(Load("Teapot"));
  EXPECT_NE(error.find("Teapot"), std::string::npos);
}

TEST_F(MeshAssets, GeneratorFilesTakeTheirParameters) {
  // Uses values unlike those of the built-in torus, so a parameter that was ignored would show in
  // the checks.
  folder.Write("meshes/GoalRing.toml", "generator = \"torus\"\nradius = 2.0\ntube = 0.25\nsegments = 20\nsides = 6\n"
                                       "colour = \"#FF8000\"\n");
  const std::shared_ptr<Mesh> ring = Load("GoalRing");
  ASSERT_TRUE(ring) << error;
  // Each of the 20 segments has 6 sides of two triangles, 240 in all. The outer edge lies at
  // radius plus tube, 2 + 0.25 = 2.25.
  EXPECT_EQ(ring->triangleCount(), 20u * 6u * 2u);
  EXPECT_NEAR(ring->bounds().max.x, 2.25f, 1e-4f);
  // The file's single colour is stored once per vertex. The sizes must match before the first
  // entry is read; hex 80 gives the green value 128.
  ASSERT_EQ(ring->colours.size(), ring->positions.size());
  EXPECT_EQ(ring->colours[0], (Colour32{255, 128, 0, 255}));

  folder.Write("meshes/Crate.toml", "generator = \"cube\"\nsize = [2, 1, 4]\n");
  const std::shared_ptr<Mesh> crate = Load("Crate");
  ASSERT_TRUE(crate) << error;
  // The cube is centred on the origin, so its upper corner is half the size: (2, 1, 4) gives (1,
  // 0.5, 2).
  EXPECT_TRUE(VecNear(crate->bounds().max, Vec3(1.0f, 0.5f, 2.0f)));
}

TEST_F(MeshAssets, BadFilesAreRefusedWithTheFileAndLine) {
  const struct {
    const char* what;
    const char* text;
    const char* fragment;
  } cases[] = {
      {"unknown generator", "radius = 1\ngenerator = \"teapot\" #<-\n", "unknown mesh generator 'teapot'"},
      {"no generator", "radius = 1 #<-\n", "needs a 'generator'"},
      {"number out of range", "generator = \"sphere\"\nsegments = 2 #<-\n", "'segments' must lie between 3"},
      {"wrong type", "generator = \"plane\"\nsize = \"big\" #<-\n", "'size' must be a number"},
      {"unknown key", "generator = \"disc\"\nradius = 1\nheight = 2 #<-\n", "unknown key 'height'"},
      {"tube too thick", "generator = \"torus\"\nradius = 1\ntube = 1.5 #<-\n", "smaller than 'radius'"},
      {"bad colour", "generator = \"cube\"\ncolour = \"#12\" #<-\n", "'colour'"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "Bad" + std::to_string(n++);
    const std::filesystem::path file = folder.Write("meshes/" + name + ".toml", c.text);
    EXPECT_FALSE(Load(name)) << c.what;
    const std::string where = file.string() + ":" + std::to_string(LineOf(c.text)) + ": ";
    // Matches only at position 0, so the location has to come first in the message.
    EXPECT_EQ(error.rfind(where, 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace engine::test
