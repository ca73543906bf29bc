/*
 * Builds the primitive meshes. Sphere, cylinder, cone, capsule and torus describe an outline that
 * Lathe turns about the y axis; its flat mode, the cube and the quad go through AddFacet, while
 * the plane and disc write vertices and indices directly. AddFacet and Lathe's smooth mode settle
 * the winding by comparing a face's normal with an outward direction, so callers need not care
 * which way round the corners run. Each shape ends in Finish, after its last change to positions,
 * because the bounds are taken there.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// Compared with squared lengths: corners less than 1e-6 apart count as one, and a face whose
// cross-product normal is shorter than 1e-6 is dropped.
constexpr float kSamePoint = 1e-12f;

struct Corner {
  Vec3 position;
  Vec2 uv;
};

// Adds one flat face (a triangle or a planar quad; corners that coincide are merged) wound so
// that its normal agrees with `outward`.
void AddFacet(Mesh& mesh, std::array<Corner, 4> corners, int count, Vec3 outward) {
  std::array<Corner, 4> polygon;
  int n = 0;
  // Corners must go round the face in order, since only neighbours are compared. Where a Lathe
  // outline touches the axis, two of the four coincide and the quad becomes a triangle.
  for (int i = 0; i < count; ++i) {
    const Corner& c = corners[static_cast<std::size_t>(i)];
    if (n > 0 && SqrMagnitude(c.position - polygon[static_cast<std::size_t>(n - 1)].position) < kSamePoint) continue;
    polygon[static_cast<std::size_t>(n++)] = c;
  }
  // The last corner can also meet the first: a capsule exactly twice its radius high has two equal
  // equator points, so its side quads shrink to two corners and are dropped.
  if (n > 1 && SqrMagnitude(polygon[static_cast<std::size_t>(n - 1)].position - polygon[0].position) < kSamePoint) --n;
  if (n < 3) return;
  // Newell's normal: the polygon's area-weighted normal, right-hand rule over the corner order.
  Vec3 normal(0.0f);
  for (int i = 0; i < n; ++i) {
    const Vec3 a = polygon[static_cast<std::size_t>(i)].position;
    const Vec3 b = polygon[static_cast<std::size_t>((i + 1) % n)].position;
    normal += glm::cross(a, b);
  }
  if (SqrMagnitude(normal) < kSamePoint) return;
  // Each corner carries its uv, so reversing the order keeps the texture in place.
  if (glm::dot(normal, outward) < 0.0f) {
    std::reverse(polygon.begin(), polygon.begin() + n);
    normal = -normal;
  }
  normal = glm::normalize(normal);
  const auto base = static_cast<std::uint32_t>(mesh.positions.size());
  for (int i = 0; i < n; ++i) {
    mesh.positions.push_back(polygon[static_cast<std::size_t>(i)].position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(polygon[static_cast<std::size_t>(i)].uv);
  }
  // A fan from the first corner, which needs a convex face: a quad gives (0, 1, 2) and (0, 2, 3),
  // counted from base.
  for (int i = 1; i + 1 < n; ++i) {
    mesh.indices.push_back(base);
    mesh.indices.push_back(base + static_cast<std::uint32_t>(i));
    mesh.indices.push_back(base + static_cast<std::uint32_t>(i + 1));
  }
}

// A point of a shape's outline in the (distance from the axis, height) plane.
struct ProfilePoint {
  float r;
  float y;
};

// A side rising from (1, 0) to (1, 2) gives (1, 0), away from the axis; a bottom cap running
// outwards gives (0, -1). An outline listed from top to bottom would turn its normals inwards. Two
// equal points have no direction and get straight up.
Vec2 SegmentNormal(ProfilePoint a, ProfilePoint b) {
  // Turning the outline's direction a quarter to the outside (the outline runs upwards).
  const Vec2 n(b.y - a.y, -(b.r - a.r));
  const float length = glm::length(n);
  return length > 0.0f ? n / length : Vec2(0.0f, 1.0f);
}

Vec3 Around(ProfilePoint p, float angle) { return Vec3(p.r * std::cos(angle), p.y, p.r * std::sin(angle)); }
Vec3 AroundDirection(Vec2 n, float angle) { return Vec3(n.x * std::cos(angle), n.y, n.x * std::sin(angle)); }

// A surface of revolution about the y axis: the outline turned through `segments` steps.
// `closed` joins the last outline point to the first (a torus tube).
void Lathe(Mesh& mesh, const std::vector<ProfilePoint>& profile, bool closed, int segments, bool smooth) {
  const int points = static_cast<int>(profile.size());
  const int spans = closed ? points : points - 1;
  const float step = glm::two_pi<float>() / static_cast<float>(segments);
  // Wraps in both directions: % keeps the sign, so k = -1 of 8 points becomes (-1 + 8) % 8 = 7.
  // The normals of a closed outline look one point back and ahead this way.
  auto at = [&](int k) { return profile[static_cast<std::size_t>(((k % points) + points) % points)]; };
  auto v = [&](int k) { return static_cast<float>(k) / static_cast<float>(spans); };

  if (!smooth) {
    for (int k = 0; k < spans; ++k) {
      const ProfilePoint p0 = at(k), p1 = at(k + 1);
      const Vec2 n = SegmentNormal(p0, p1);
      for (int s = 0; s < segments; ++s) {
        const float a0 = step * static_cast<float>(s), a1 = step * static_cast<float>(s + 1);
        const float u0 = static_cast<float>(s) / static_cast<float>(segments);
        const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
        AddFacet(mesh,
                 {Corner{Around(p0, a0), Vec2(u0, v(k))}, Corner{Around(p0, a1), Vec2(u1, v(k))},
                  Corner{Around(p1, a1), Vec2(u1, v(k + 1))}, Corner{Around(p1, a0), Vec2(u0, v(k + 1))}},
                 4, AroundDirection(n, (a0 + a1) * 0.5f));
      }
    }
    return;
  }

  // Smooth: shared vertices, each normal the mean of its two outline segments' normals (the seam
  // column is doubled for its texture coordinates).
  const auto base = static_cast<std::uint32_t>(mesh.positions.size());
  // A closed outline repeats its first point as an extra row so that v can reach 1: 8 sides give 9
  // rows, the last at the position of the first.
  const int rows = closed ? points + 1 : points;
  for (int k = 0; k < rows; ++k) {
    const ProfilePoint p = at(k);
    Vec2 n;
    if (closed || (k > 0 && k < points - 1)) {
      n = SegmentNormal(at(k - 1), p) + SegmentNormal(p, at(k + 1));
    } else {
      n = k == 0 ? SegmentNormal(p, at(1)) : SegmentNormal(at(k - 1), p);
      if (p.r == 0.0f) n = Vec2(0.0f, n.y >= 0.0f ? 1.0f : -1.0f);  // a pole looks along the axis
    }
    n = glm::length(n) > 0.0f ? glm::normalize(n) : Vec2(0.0f, 1.0f);
    for (int s = 0; s <= segments; ++s) {
      // The last column reuses angle 0, so both sides of the seam have identical positions and
      // normals and differ only in u.
      const float angle = step * static_cast<float>(s % segments);
      mesh.positions.push_back(Around(p, angle));
      mesh.normals.push_back(AroundDirection(n, angle));
      mesh.uvs.push_back(Vec2(static_cast<float>(s) / static_cast<float>(segments), v(k)));
    }
  }
  const auto columns = static_cast<std::uint32_t>(segments + 1);
  // Reads positions and normals back by index, so all rows must be pushed first. The corners are
  // passed by value, so the swap affects just this triangle.
  auto addTriangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vec3 pa = mesh.positions[a], pb = mesh.positions[b], pc = mesh.positions[c];
    const Vec3 n = glm::cross(pb - pa, pc - pa);
    if (SqrMagnitude(n) < kSamePoint) return;  // collapsed at a pole
    const Vec3 outward = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  };
  for (int k = 0; k + 1 < rows; ++k) {
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t i00 = base + static_cast<std::uint32_t>(k) * columns + static_cast<std::uint32_t>(s);
      const std::uint32_t i01 = i00 + 1, i10 = i00 + columns, i11 = i10 + 1;
      // Next to a pole one of the two has coinciding corners and is skipped: a smooth sphere of 16
      // segments and 10 rings has 16 * (2 * 10 - 2) = 288 triangles.
      addTriangle(i00, i01, i11);
      addTriangle(i00, i11, i10);
    }
  }
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh) {
  mesh->RecalculateBounds();
  mesh->MarkChanged();
  return mesh;
}

int AtLeast(int value, int minimum) { return std::max(value, minimum); }

}  // namespace

std::shared_ptr<Mesh> MakeCube(Vec3 size) {
  auto mesh = std::make_shared<Mesh>();
  const Vec3 h = size * 0.5f;
  // Each face: its outward axis and two axes across it.
  const std::array<std::array<Vec3, 3>, 6> faces = {{
      {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
      {Vec3(-1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)},
      {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
      {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1)},
      {Vec3(0, 0, 1), Vec3(-1, 0, 0), Vec3(0, 1, 0)},
      {Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
  }};
  for (const auto& face : faces) {
    // clang 14 cannot capture structured bindings in lambdas.
    const Vec3 normal = face[0], across = face[1], up = face[2];
    // Corners are those of a 2-unit cube scaled per axis by h: size (2, 1, 1) puts corner(1, 1) of
    // the +x face at (1, 0.5, 0.5). `across` points right as seen from outside, so textures are
    // not mirrored.
    auto corner = [&](float a, float b) {
      return Corner{(normal + across * a + up * b) * h, Vec2(a * 0.5f + 0.5f, b * 0.5f + 0.5f)};
    };
    AddFacet(*mesh, {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)}, 4, normal);
  }
  return Finish(mesh);
}

std::shared_ptr<Mesh> MakeSphere(float radius, int segments, int rings, bool smooth) {
  auto mesh = std::make_shared<Mesh>();
  rings = AtLeast(rings, 2);
  std::vector<ProfilePoint> profile;
  for (int k = 0; k <= rings; ++k) {
    const float angle = -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(k) / static_cast<float>(rings);
    // The poles get exactly 0, since the cosine of a rounded half pi is not quite zero and Lathe's
    // smooth mode tests r == 0.
    profile.push_back({k == 0 || k == rings ? 0.0f : radius * std::cos(angle), radius * std::sin(angle)});
  }
  Lathe(*mesh, profile, false, AtLeast(segments, 3), smooth);
  return Finish(mesh);
}

std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int segments) {
  auto mesh = std::make_shared<Mesh>();
  const float h = height * 0.5f;
  // Three spans: bottom cap, side, top cap. Flat facets share no vertices, which keeps the rims
  // hard.
  Lathe(*mesh, {{0.0f, -h}, {radius, -h}, {radius, h}, {0.0f, h}}, false, AtLeast(segments, 3), false);
  return Finish(mesh);
}

std::shared_ptr<Mesh> MakeCone(float radius, float height, int segments) {
  auto mesh = std::make_shared<Mesh>();
  const float h = height * 0.5f;
  Lathe(*mesh, {{0.0f, -h}, {radius, -h}, {0.0f, h}}, false, AtLeast(segments, 3), false);
  return Finish(mesh);
}

std::shared_ptr<Mesh> MakeCapsule(float radius, float height, int segments, int rings) {
  auto mesh = std::make_shared<Mesh>();
  rings = AtLeast(rings, 1);
  // Half the length of the straight side: height 2 and radius 0.5 give 0.5, so the equators sit at
  // y = -0.5 and 0.5. A height below twice the radius is clamped to 0, and the shape is then 2 *
  // radius high.
  const float middle = std::max(height * 0.5f - radius, 0.0f);
  std::vector<ProfilePoint> profile;
  for (int k = 0; k <= rings; ++k) {  // lower cap, pole to equator
    const float angle = -glm::half_pi<float>() * (1.0f - static_cast<float>(k) / static_cast<float>(rings));
    profile.push_back({k == 0 ? 0.0f : radius * std::cos(angle), -middle + radius * std::sin(angle)});
  }
  // The equator is listed again here; the span between its two copies is the straight side.
  for (int k = 0; k <= rings; ++k) {  // upper cap, equator to pole
    const float angle = glm::half_pi<float>() * static_cast<float>(k) / static_cast<float>(rings);
    profile.push_back({k == rings ? 0.0f : radius * std::cos(angle), middle + radius * std::sin(angle)});
  }
  Lathe(*mesh, profile, false, AtLeast(segments, 3), false);
  return Finish(mesh);
}

std::shared_ptr<Mesh> MakePlane(float size, int subdivisions) {
  auto mesh = std::make_shared<Mesh>();
  const int cells = AtLeast(subdivisions, 1);
  const auto columns = static_cast<std::uint32_t>(cells + 1);
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      const Vec2 uv(static_cast<float>(x) / static_cast<float>(cells), static_cast<float>(z) / static_cast<float>(cells));
      mesh->positions.push_back(Vec3((uv.x - 0.5f) * size, 0.0f, (uv.y - 0.5f) * size));
      mesh->normals.push_back(kWorldUp);
      mesh->uvs.push_back(uv);
    }
  }
  for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cells); ++z) {
    for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cells); ++x) {
      // The first digit counts x and the second z, the other way round from Lathe: i01 is one row
      // further along z.
      const std::uint32_t i00 = z * columns + x, i10 = i00 + 1, i01 = i00 + columns, i11 = i01 + 1;
      // (b - a) x (c - a) points up for these orders.
      mesh->indices.insert(mesh->indices.end(), {i00, i01, i11, i00, i11, i10});
    }
  }
  return Finish(mesh);
}

std::shared_ptr<Mesh> MakeQuad(float width, float height) {
  auto mesh = std::make_shared<Mesh>();
  const float w = width * 0.5f, h = height * 0.5f;
  // In this order the corners' normal is +z, so AddFacet reverses them.
  AddFacet(*mesh,
           {Corner{Vec3(-w, -h, 0), Vec2(0, 0)}, Corner{Vec3(w, -h, 0), Vec2(1, 0)},
            Corner{Vec3(w, h, 0), Vec2(1, 1)}, Corner{Vec3(-w, h, 0), Vec2(0, 1)}},
           4, -kWorldForward);
  return Finish(mesh);
}

std::shared_ptr<Mesh> MakeDisc(float radius, int segments) {
  auto mesh = std::make_shared<Mesh>();
  segments = AtLeast(segments, 3);
  mesh->positions.push_back(Vec3(0.0f));
  mesh->normals.push_back(kWorldUp);
  mesh->uvs.push_back(Vec2(0.5f));
  const float step = glm::two_pi<float>() / static_cast<float>(segments);
  for (int s = 0; s < segments; ++s) {
    const float c = std::cos(step * static_cast<float>(s)), sn = std::sin(step * static_cast<float>(s));
    mesh->positions.push_back(Vec3(radius * c, 0.0f, radius * sn));
    mesh->normals.push_back(kWorldUp);
    mesh->uvs.push_back(Vec2(0.5f + 0.5f * c, 0.5f + 0.5f * sn));
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    // Index 0 is the centre and the rim starts at 1. The modulo closes the circle: with 24
    // segments the last wedge has a = 24 and b = 1.
    const std::uint32_t a = 1 + s, b = 1 + (s + 1) % static_cast<std::uint32_t>(segments);
    // Angles grow from +x towards +z; (b - 0) x (a - 0) then points up.
    mesh->indices.insert(mesh->indices.end(), {0u, b, a});
  }
  return Finish(mesh);
}

std::shared_ptr<Mesh> MakeTorus(float radius, float tube, int segments, int sides, bool smooth) {
  auto mesh = std::make_shared<Mesh>();
  sides = AtLeast(sides, 3);
  std::vector<ProfilePoint> profile;
  for (int k = 0; k < sides; ++k) {
    const float angle = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(sides);
    profile.push_back({radius + tube * std::cos(angle), tube * std::sin(angle)});
  }
  Lathe(*mesh, profile, true, AtLeast(segments, 3), smooth);
  // Turned a quarter about x so that the ring's axis is z: (x, y, z) -> (x, -z, y).
  for (Vec3& p : mesh->positions) p = Vec3(p.x, -p.z, p.y);
  // Normals take the same turn. It is a rotation and not a mirroring, so the winding chosen in
  // Lathe still holds.
  for (Vec3& n : mesh->normals) n = Vec3(n.x, -n.z, n.y);
  return Finish(mesh);
}

// Names are case-sensitive, and each call builds a new mesh from the default arguments.
std::shared_ptr<Mesh> MakeBuiltinMesh(std::string_view name) {
  if (name == "Cube") return MakeCube();
  if (name == "Sphere") return MakeSphere();
  if (name == "Cylinder") return MakeCylinder();
  if (name == "Cone") return MakeCone();
  if (name == "Capsule") return MakeCapsule();
  if (name == "Plane") return MakePlane();
  if (name == "Quad") return MakeQuad();
  if (name == "Disc") return MakeDisc();
  if (name == "Torus") return MakeTorus();
  return nullptr;
}

// Replaces earlier colours with one per current vertex, so call it after the last change to the
// number of positions.
void PaintVertices(Mesh& mesh, Colour32 colour) {
  mesh.colours.assign(mesh.positions.size(), colour);
  mesh.MarkChanged();
}

}  // namespace engine
