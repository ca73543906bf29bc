#pragma once
// Primitive shapes in the low-poly style: flat-shaded facets (each face its own vertices and
// normal) unless `smooth` is asked for. Triangles are wound so that the cross product
// (b - a) x (c - a) points out of the shape, the way Mesh::RecalculateNormals reads them; in
// our left-handed world that is clockwise as seen from outside. Shapes are centred on the origin
// with their axis along y, except where noted. Texture coordinates run 0..1 around and along.

#include <memory>
#include <string_view>

#include "engine/core/Mesh.h"

namespace engine {

std::shared_ptr<Mesh> MakeCube(Vec3 size = Vec3(1.0f));
std::shared_ptr<Mesh> MakeSphere(float radius = 0.5f, int segments = 16, int rings = 10, bool smooth = false);
std::shared_ptr<Mesh> MakeCylinder(float radius = 0.5f, float height = 1.0f, int segments = 16);
// Base at y = -height / 2, tip at +height / 2.
std::shared_ptr<Mesh> MakeCone(float radius = 0.5f, float height = 1.0f, int segments = 16);
// `height` from tip to tip (at least 2 * radius); `rings` per half-sphere cap.
std::shared_ptr<Mesh> MakeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 12, int rings = 4);
// Flat ground in the xz plane facing up, `subdivisions` cells along each side.
std::shared_ptr<Mesh> MakePlane(float size = 10.0f, int subdivisions = 10);
// In the xy plane, facing -z (towards a camera behind it looking along +z). One-sided.
std::shared_ptr<Mesh> MakeQuad(float width = 1.0f, float height = 1.0f);
// In the xz plane, facing up. One-sided.
std::shared_ptr<Mesh> MakeDisc(float radius = 0.5f, int segments = 24);
// A ring in the xy plane around the z axis (flying forward goes through it): `radius` to the
// middle of the tube, `tube` the tube's radius.
std::shared_ptr<Mesh> MakeTorus(float radius = 0.5f, float tube = 0.1f, int segments = 24, int sides = 8,
                                bool smooth = false);

// The built-in primitive of that name ("Cube", "Sphere", "Cylinder", "Cone", "Capsule", "Plane",
// "Quad", "Disc", "Torus"), or nullptr.
std::shared_ptr<Mesh> MakeBuiltinMesh(std::string_view name);

// Every vertex coloured `colour` (the shapes start uncoloured: white).
void PaintVertices(Mesh& mesh, Colour32 colour);

}  // namespace engine
