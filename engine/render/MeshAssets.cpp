// The "mesh" asset kind: the built-in primitives by name, and data files in meshes/ that name a
// generator and its parameters:
//
//   generator = "torus"     # cube, sphere, cylinder, cone, capsule, plane, quad, disc, torus
//   radius = 1.2
//   tube = 0.12
//   segments = 28
//   colour = "#FFB000"      # optional: every vertex painted this colour
//
// and "terrain", rolling ground (engine/render/TerrainMesh.h), coloured by height bands instead:
//
//   generator = "terrain"
//   size = 300              # the square's side, centred on the origin in the xz plane
//   subdivisions = 64       # cells along each side
//   bumps = [[0, 40, 90, 25], [-60, 0, 50, -4]]   # [x, z, radius, height]: raised cosines, summed
//   bands = [[0, "#6FA84A"], [20, "#8A847C"], [32, "#F4F6F8"]]   # [height, colour], rising
//   stepped = false         # true: each vertex the colour of the band at or below it, unblended
//   hole = 0                # the side of a centred square left open (a ring round a finer piece)
//   skirt = 0               # how far a strip hangs under every open edge (hides cracks)

#include <fmt/format.h>

#include "engine/render/AssetData.h"
#include "engine/render/Primitives.h"
#include "engine/render/TerrainMesh.h"

namespace engine {

namespace {

constexpr float kBig = 1e5f;

std::shared_ptr<Mesh> FromGenerator(AssetData& d, const std::string& generator) {
  if (generator == "cube") {
    d.AllowOnly({"size", "colour"});
    return MakeCube(d.Vector3("size", Vec3(1.0f)));
  }
  if (generator == "sphere") {
    d.AllowOnly({"radius", "segments", "rings", "smooth", "colour"});
    return MakeSphere(d.Number("radius", 0.5f, 1e-4f, kBig), d.Integer("segments", 16, 3, 256),
                      d.Integer("rings", 10, 2, 256), d.Bool("smooth", false));
  }
  if (generator == "cylinder" || generator == "cone") {
    d.AllowOnly({"radius", "height", "segments", "colour"});
    const float radius = d.Number("radius", 0.5f, 1e-4f, kBig);
    const float height = d.Number("height", 1.0f, 1e-4f, kBig);
    const int segments = d.Integer("segments", 16, 3, 256);
    return generator == "cone" ? MakeCone(radius, height, segments) : MakeCylinder(radius, height, segments);
  }
  if (generator == "capsule") {
    d.AllowOnly({"radius", "height", "segments", "rings", "colour"});
    const float radius = d.Number("radius", 0.5f, 1e-4f, kBig);
    const float height = d.Number("height", 2.0f, 1e-4f, kBig);
    if (height < 2.0f * radius) {
      d.Fail(d.Find("height") ? d.Find("height")->line : 0, "'height' must be at least twice the radius");
    }
    return MakeCapsule(radius, height, d.Integer("segments", 12, 3, 256), d.Integer("rings", 4, 1, 64));
  }
  if (generator == "plane") {
    d.AllowOnly({"size", "subdivisions", "colour"});
    return MakePlane(d.Number("size", 10.0f, 1e-4f, kBig), d.Integer("subdivisions", 10, 1, 512));
  }
  if (generator == "quad") {
    d.AllowOnly({"width", "height", "colour"});
    return MakeQuad(d.Number("width", 1.0f, 1e-4f, kBig), d.Number("height", 1.0f, 1e-4f, kBig));
  }
  if (generator == "disc") {
    d.AllowOnly({"radius", "segments", "colour"});
    return MakeDisc(d.Number("radius", 0.5f, 1e-4f, kBig), d.Integer("segments", 24, 3, 512));
  }
  if (generator == "torus") {
    d.AllowOnly({"radius", "tube", "segments", "sides", "smooth", "colour"});
    const float radius = d.Number("radius", 0.5f, 1e-4f, kBig);
    const float tube = d.Number("tube", 0.1f, 1e-4f, kBig);
    if (tube >= radius) d.Fail(d.Find("tube") ? d.Find("tube")->line : 0, "'tube' must be smaller than 'radius'");
    return MakeTorus(radius, tube, d.Integer("segments", 24, 3, 512), d.Integer("sides", 8, 3, 128),
                     d.Bool("smooth", false));
  }
  if (generator == "terrain") return MakeTerrainFromData(d);
  d.Fail(d.Find("generator")->line,
         fmt::format("unknown mesh generator '{}' (known: cube, sphere, cylinder, cone, capsule, "
                     "plane, quad, disc, torus, terrain)",
                     generator));
  return nullptr;
}

std::shared_ptr<Asset> MakeMeshAsset(const AssetRequest& request) {
  if (!request.data) {
    std::shared_ptr<Mesh> builtin = MakeBuiltinMesh(request.name);
    if (!builtin) {
      request.error = fmt::format("no mesh named '{}' (built in: Cube, Sphere, Cylinder, Cone, "
                                  "Capsule, Plane, Quad, Disc, Torus)",
                                  request.name);
    }
    return builtin;
  }
  AssetData d(request.data, request.source);
  if (!d.Has("generator")) d.Fail(0, "a mesh file needs a 'generator'");
  const std::string generator = d.String("generator", "");
  if (ReportProblem(d, request)) return nullptr;
  std::shared_ptr<Mesh> mesh = FromGenerator(d, generator);
  const Colour colour = d.ColourValue("colour", Colour{1, 1, 1, 1});
  if (ReportProblem(d, request)) return nullptr;
  if (mesh && d.Has("colour")) PaintVertices(*mesh, ToColour32(colour));
  return mesh;
}

}  // namespace

REGISTER_ASSET_KIND("mesh", "meshes", MakeMeshAsset);

}  // namespace engine
