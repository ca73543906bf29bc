#include "game/world/terrain/TerrainGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registration.h"
#include "engine/scene/SceneManager.h"
#include "game/world/noise/ChunkNoise.h"
#include "game/world/terrain/TerrainChunk.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(TerrainGenerator)
    .Setting("target", &TerrainGenerator::target)
    .Setting("terrainPlane", &TerrainGenerator::terrainPlane)
    .Setting("buffer", &TerrainGenerator::buffer)
    .Setting("planeSize", &TerrainGenerator::planeSize)
    .Setting("XOffset", &TerrainGenerator::XOffset)
    .Setting("ZOffset", &TerrainGenerator::ZOffset)
    .Setting("ScaleFactor", &TerrainGenerator::ScaleFactor)
    .Setting("spreadBuilds", &TerrainGenerator::spreadBuilds)
    .Field("Seed", &TerrainGenerator::Seed)
    .Field("planeCount", &TerrainGenerator::planeCount)
    .Field("tileX", &TerrainGenerator::tileX)
    .Field("tileZ", &TerrainGenerator::tileZ)
    .Operation("Generate", &TerrainGenerator::Generate);

namespace {

// The run's terrain seeds are drawn from [0, kSeedRange).
constexpr std::int32_t kSeedRange = 100000;
// 33 x 33 tiles: far past any fog.
constexpr int kMostBuffer = 16;

}  // namespace

// With a spacing of 120 and an offset of -1, a coordinate of 60 is 0.5 tiles, rounds to 0 and
// gives -1, while 180 is 1.5 tiles, rounds to 2 and gives 1.
int TerrainGenerator::TileIndex(float coordinate, float spacing, int offset) {
  const float tiles = coordinate / spacing;
  // Far beyond any flight; keeps the conversion defined for infinities and NaN.
  constexpr float kLimit = 1e9f;
  // Written as a negated "less than" because a comparison with NaN is false, so NaN takes this
  // return as well.
  if (!(std::abs(tiles) < kLimit)) return offset;
  // nearbyint rounds halves to the even neighbour (the default rounding mode).
  return offset + static_cast<int>(std::nearbyint(tiles));
}

// Rebuilds the field when Seed has changed since the last call. The null test covers the first
// call, when a Seed of 0 would already equal noiseSeed_. Holders of an earlier field keep it alive
// through their own pointer.
std::shared_ptr<const ChunkNoise> TerrainGenerator::SharedNoise() {
  if (!noise_ || noiseSeed_ != Seed) {
    noise_ = std::make_shared<const ChunkNoise>(Seed);
    noiseSeed_ = Seed;
  }
  return noise_;
}

void TerrainGenerator::OnStart() {
  // Drawn before any tile is spawned, because the chunks read Seed from here.
  Seed = random().Range(0, kSeedRange);
  // A scene's numbers that would leave no ring, or one too large to build, are named and kept
  // within reach rather than hanging or silently showing nothing.
  if (buffer < 0 || buffer > kMostBuffer) {
    const int kept = std::clamp(buffer, 0, kMostBuffer);
    log().Warning(fmt::format("TerrainGenerator on '{}': buffer {} is outside 0..{}; using {}", object().name(), buffer,
                              kMostBuffer, kept));
    buffer = kept;
  }
  // The negated test refuses a NaN planeSize too. TileIndex divides by the product of these two,
  // so neither may be 0.
  if (!(planeSize > 0.0f) || ScaleFactor < 1) {
    log().Warning(fmt::format("TerrainGenerator on '{}': planeSize {} and ScaleFactor {} must be above 0; no terrain",
                              object().name(), planeSize, ScaleFactor));
    planeCount = 0;
    return;
  }
  planeCount = 2 * buffer + 1;
  const SceneObject* followed = target.get();
  if (!followed) return;
  const Vec3 p = followed->transform().position();
  tileX = TileIndex(p.x, TileSpacing(), XOffset);
  tileZ = TileIndex(p.z, TileSpacing(), ZOffset);
  Generate();
}

void TerrainGenerator::OnFrame() {
  const SceneObject* followed = target.get();
  if (!followed || planeCount <= 0) {
    builds_.Step();
    return;
  }
  const Vec3 p = followed->transform().position();
  // Waiting tiles are finished a share a frame, unless the target has come within a tile and a
  // half of one (a tile reaches a spacing along +x and +z from its origin).
  const float spacing = TileSpacing();
  const float reach = spacing * kFinishWithinTiles;
  const bool close = builds_.Any([&](const TerrainChunk& chunk) {
    const Vec3 at = chunk.transform().position();
    const float dx = std::max({at.x - p.x, p.x - (at.x + spacing), 0.0f});
    const float dz = std::max({at.z - p.z, p.z - (at.z + spacing), 0.0f});
    return dx < reach && dz < reach;
  });
  if (close) {
    builds_.Flush();
  } else {
    builds_.Step();
  }
  const int newX = TileIndex(p.x, TileSpacing(), XOffset);
  if (newX != tileX) {
    log().Format("MOVE: {} {}", newX, tileX);
    if (std::abs(newX - tileX) == 1) {
      Cull(newX - tileX, 0);
      tileX = newX;
    } else {
      // A jump: the whole ring is rebuilt around the target, both axes at once.
      tileX = newX;
      tileZ = TileIndex(p.z, TileSpacing(), ZOffset);
      Generate();
    }
    return;
  }
  const int newZ = TileIndex(p.z, TileSpacing(), ZOffset);
  if (newZ == tileZ) return;
  if (std::abs(newZ - tileZ) == 1) {
    Cull(0, newZ - tileZ);
    tileZ = newZ;
  } else {
    tileZ = newZ;
    Generate();
  }
}

void TerrainGenerator::Generate() {
  for (Tile& tile : terrainTiles) {
    if (SceneObject* o = tile.tileObject.get()) Destroy(o);
  }
  terrainTiles.clear();
  builds_.Clear();
  if (planeCount <= 0) return;
  terrainTiles.resize(static_cast<std::size_t>(planeCount) * static_cast<std::size_t>(planeCount));
  for (int i = 0; i < planeCount; ++i) {
    for (int j = 0; j < planeCount; ++j) TileAt(i, j) = GenerateTile(tileX + i - buffer, tileZ + j - buffer);
  }
}

Tile TerrainGenerator::GenerateTile(int x, int z) {
  Tile tile;
  tile.tileX = x;
  tile.tileZ = z;
  const float spacing = TileSpacing();
  // The offsets are already part of the index and are not taken out again, so they move the ring
  // relative to the target. With offsets -1 and 2 and a spacing of 120, a target at the origin has
  // its centre tile at (-120, 0, 240).
  const Vec3 position(spacing * static_cast<float>(x), 0.0f, spacing * static_cast<float>(z));
  SceneObject* created = scenes().Spawn(terrainPlane.path, position, IdentityRotation(), &object());
  // A failed spawn still returns the tile's indices, so its empty cell moves through later shifts
  // like any other.
  if (!created) return tile;
  created->SetName(fmt::format("Plane {},{}", x, z));
  // Multiplies the template's own scale instead of replacing it; the spacing grows by the same
  // factor.
  created->transform().SetLocalScale(created->transform().localScale() * static_cast<float>(ScaleFactor));
  tile.tileObject = created;
  return tile;
}

void TerrainGenerator::Cull(int changeX, int changeZ) {
  if (planeCount <= 0 || terrainTiles.size() != static_cast<std::size_t>(planeCount * planeCount)) return;
  if ((changeX == 0) == (changeZ == 0)) return;
  std::vector<Tile> created(static_cast<std::size_t>(planeCount));
  // The new row lies `buffer` tiles from the new centre: far enough to be finished later.
  const bool deferred = spreadBuilds && buffer >= kDeferredRing;
  // The tiles that fall behind go first; whatever of theirs still waited is dropped, and in a
  // large ring their objects go over the next frames rather than all in this one.
  const int e = changeX != 0 ? buffer - buffer * changeX : buffer - buffer * changeZ;
  for (int i = 0; i < planeCount; ++i) {
    Tile& old = changeX != 0 ? TileAt(e, i) : TileAt(i, e);
    if (SceneObject* o = old.tileObject.get()) {
      if (deferred) {
        builds_.Retire(*o);
      } else {
        Destroy(o);
      }
    }
    old = Tile{};
  }
  makingStreamed_ = deferred;
  for (int i = 0; i < planeCount; ++i) {
    created[static_cast<std::size_t>(i)] = changeX != 0 ? GenerateTile(tileX + changeX * (buffer + 1), tileZ + i - buffer)
                                                        : GenerateTile(tileX + i - buffer, tileZ + changeZ * (buffer + 1));
  }
  makingStreamed_ = false;

  // Everything is placed relative to the new centre; the emptied cells are the ones the new
  // tiles fill.
  std::vector<Tile> grid(terrainTiles.size());
  const int centreX = tileX + changeX, centreZ = tileZ + changeZ;
  auto place = [&](Tile& tile) {
    const int i = buffer + tile.tileX - centreX, j = buffer + tile.tileZ - centreZ;
    if (i < 0 || j < 0 || i >= planeCount || j >= planeCount) return;
    grid[static_cast<std::size_t>(i * planeCount + j)] = std::move(tile);
  };
  const int trailingX = changeX != 0 ? buffer - buffer * changeX : -1;
  const int trailingZ = changeX == 0 && changeZ != 0 ? buffer - buffer * changeZ : -1;
  for (int i = 0; i < planeCount; ++i) {
    for (int j = 0; j < planeCount; ++j) {
      if (i == trailingX || j == trailingZ) continue;
      place(TileAt(i, j));
    }
  }
  for (Tile& tile : created) place(tile);
  terrainTiles = std::move(grid);
}

}  // namespace game
