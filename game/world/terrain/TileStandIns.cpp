#include "game/world/terrain/TileStandIns.h"

#include <array>
#include <cstdint>
#include <utility>

#include "engine/core/Mesh.h"

namespace game {

using namespace engine;

namespace {

struct Corner {
  int x, z;
};

// Positive for a triangle that faces up as the tile's own quads do.
int Turn(Corner a, Corner b, Corner c) { return (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z); }

std::size_t CornerCount(const StandInInput& in) {
  return static_cast<std::size_t>(in.columns + 1) * static_cast<std::size_t>(in.rows + 1);
}

bool Complete(const StandInInput& in) {
  const std::size_t corners = CornerCount(in);
  return in.columns > 0 && in.rows > 0 && in.heights && in.normals && in.heights->size() == corners &&
         in.normals->size() == corners && !in.frames.empty();
}

// A frame chosen for a quad or cell, as an index into the input's frames (the first when out of
// range).
std::size_t FrameIndex(const StandInInput& in, int chosen) {
  return chosen >= 0 && static_cast<std::size_t>(chosen) < in.frames.size() ? static_cast<std::size_t>(chosen) : 0;
}

// The stand-ins' vertices: one per tile corner and frame, made the first time a quad or cell of
// that frame asks for the corner.
class SharedCorners {
 public:
  SharedCorners(const StandInInput& in, Mesh& out)
      : in_(in), out_(out), vertexOf_(CornerCount(in) * in.frames.size(), -1) {}

  // `uv` is used only when the vertex is made: every user of a corner and frame gives the same.
  std::uint32_t At(int cx, int cz, std::size_t frame, Vec2 uv) {
    const auto corner = static_cast<std::size_t>(cz * (in_.columns + 1) + cx);
    std::int32_t& slot = vertexOf_[corner * in_.frames.size() + frame];
    if (slot < 0) {
      slot = static_cast<std::int32_t>(out_.positions.size());
      out_.positions.emplace_back(static_cast<float>(cx), (*in_.heights)[corner], static_cast<float>(cz));
      out_.normals.push_back((*in_.normals)[corner]);
      out_.uvs.push_back(uv);
      out_.colours.push_back(Colour32{255, 255, 255, 255});
    }
    return static_cast<std::uint32_t>(slot);
  }

 private:
  const StandInInput& in_;
  Mesh& out_;
  std::vector<std::int32_t> vertexOf_;
};

}  // namespace

bool BuildGridTile(const StandInInput& in, const std::vector<int>& quadFrames, Mesh& out) {
  out.Clear();
  if (!Complete(in) || quadFrames.size() != static_cast<std::size_t>(in.columns) * static_cast<std::size_t>(in.rows)) {
    return false;
  }
  SharedCorners corners(in, out);
  out.indices.reserve(quadFrames.size() * 6);
  for (int z = 0; z < in.rows; ++z) {
    for (int x = 0; x < in.columns; ++x) {
      const std::size_t frame = FrameIndex(in, quadFrames[static_cast<std::size_t>(z * in.columns + x)]);
      const Vec2 origin(in.frames[frame].uL, in.frames[frame].vB);
      const std::uint32_t c00 = corners.At(x, z, frame, origin), c10 = corners.At(x + 1, z, frame, origin),
                          c01 = corners.At(x, z + 1, frame, origin), c11 = corners.At(x + 1, z + 1, frame, origin);
      // The tile's own triangles: c00 c01 c10, then c10 c01 c11.
      out.indices.insert(out.indices.end(), {c00, c01, c10, c10, c01, c11});
    }
  }
  out.RecalculateBounds();
  return true;
}

bool BuildDistantTile(const StandInInput& in, Mesh& out) {
  out.Clear();
  const int columns = in.columns, rows = in.rows;
  const int stride = columns + 1;
  if (columns < 4 || rows < 4 || columns % 2 != 0 || rows % 2 != 0 || !Complete(in) || !in.frameForHeight) {
    return false;
  }
  const std::vector<float>& h = *in.heights;
  const auto at = [&](int cx, int cz) { return static_cast<std::size_t>(cz * stride + cx); };
  SharedCorners corners(in, out);
  const auto vertex = [&](Corner c, std::size_t frame) {
    const FrameRect& r = in.frames[frame];
    // Cell corners alternate between the frame's two sides; edge midpoints lie halfway.
    const auto side = [](int corner, float low, float high) {
      if (corner % 2 != 0) return (low + high) * 0.5f;
      return (corner / 2) % 2 == 0 ? low : high;
    };
    return corners.At(c.x, c.z, frame, Vec2(side(c.x, r.uL, r.uR), side(c.z, r.vB, r.vT)));
  };

  std::array<Corner, 8> ring{};
  for (int z0 = 0; z0 < rows; z0 += 2) {
    for (int x0 = 0; x0 < columns; x0 += 2) {
      const int x1 = x0 + 2, z1 = z0 + 2;
      // The mean of the four quads' own heights, on the x100 scale.
      float q = 0.0f;
      for (int dz = 0; dz < 2; ++dz) {
        for (int dx = 0; dx < 2; ++dx) {
          const int x = x0 + dx, z = z0 + dz;
          q += h[at(x, z)] + h[at(x + 1, z)] + h[at(x, z + 1)] + h[at(x + 1, z + 1)];
        }
      }
      q *= 100.0f / 16.0f;
      const std::size_t frame = FrameIndex(in, in.frameForHeight(q));

      // The cell's outline, with the midpoint of every side that lies on the tile's edge.
      const bool nearSide = z0 == 0, rightSide = x1 == columns, farSide = z1 == rows, leftSide = x0 == 0;
      std::size_t n = 0;
      std::array<std::size_t, 4> cornerAt{};  // c00, c10, c11, c01 in the outline
      cornerAt[0] = n;
      ring[n++] = {x0, z0};
      if (nearSide) ring[n++] = {x0 + 1, z0};
      cornerAt[1] = n;
      ring[n++] = {x1, z0};
      if (rightSide) ring[n++] = {x1, z0 + 1};
      cornerAt[2] = n;
      ring[n++] = {x1, z1};
      if (farSide) ring[n++] = {x0 + 1, z1};
      cornerAt[3] = n;
      ring[n++] = {x0, z1};
      if (leftSide) ring[n++] = {x0, z0 + 1};

      // A fan from a corner neither of whose sides was split (with at least two cells a side
      // there always is one); c01 first, so an inner cell is cut along the same diagonal as the
      // quads.
      const std::array<bool, 4> unsplit{!nearSide && !leftSide, !nearSide && !rightSide, !rightSide && !farSide,
                                      !farSide && !leftSide};
      std::size_t apex = cornerAt[3];
      for (const std::size_t c : {std::size_t{3}, std::size_t{1}, std::size_t{0}, std::size_t{2}}) {
        if (unsplit[c]) {
          apex = cornerAt[c];
          break;
        }
      }
      for (std::size_t k = 1; k + 1 < n; ++k) {
        Corner a = ring[apex], b = ring[(apex + k) % n], c = ring[(apex + k + 1) % n];
        const int turn = Turn(a, b, c);
        if (turn == 0) continue;
        if (turn < 0) std::swap(b, c);
        out.indices.insert(out.indices.end(), {vertex(a, frame), vertex(b, frame), vertex(c, frame)});
      }
    }
  }
  out.RecalculateBounds();
  return true;
}

}  // namespace game
