#include "game/world/terrain/TerrainChunk.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/core/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/world/noise/ChunkNoise.h"
#include "game/world/ambient/KeepOnTopOfTerrain.h"
#include "game/world/terrain/TileStandIns.h"
#include "game/world/terrain/Geometry.h"
#include "game/world/terrain/SpritesheetManager.h"
#include "game/world/terrain/TerrainGenerator.h"

namespace game {

using namespace engine;

REGISTER_ENUM(Biome, {"Trees", Biome::Trees}, {"Town", Biome::Town});

REGISTER_BEHAVIOUR(TerrainChunk)
    .Setting("Width", &TerrainChunk::Width)
    .Setting("Height", &TerrainChunk::Height)
    .Setting("TreeDensity", &TerrainChunk::TreeDensity)
    .Setting("TreeMaxHeight", &TerrainChunk::TreeMaxHeight)
    .Setting("BuildingDensity", &TerrainChunk::BuildingDensity)
    .Setting("BuildingMaxHeight", &TerrainChunk::BuildingMaxHeight)
    .Setting("TreePrefabs", &TerrainChunk::TreePrefabs)
    .Setting("BuildingPrefabs", &TerrainChunk::BuildingPrefabs)
    .Setting("DistantFrom", &TerrainChunk::DistantFrom)
    .Field("initialised", &TerrainChunk::initialised)
    .Field("seed", &TerrainChunk::seed)
    .Field("scaleFactor", &TerrainChunk::scaleFactor)
    .Field("biome", &TerrainChunk::biome)
    .Operation("Init", &TerrainChunk::Init)
    .Operation("Draw", &TerrainChunk::Draw);

namespace {

constexpr Colour32 kWhite{255, 255, 255, 255};
// Objects are dropped from this height over their cell's corner; something on them settles them.
constexpr float kDropHeight = 100.0f;
// A quad's height on the x100 scale above which the atlas shows rock, then snow.
constexpr float kRockHeight = 150.0f;
constexpr float kSnowHeight = 500.0f;

// A quad's height on the x100 scale, from which its atlas frame and its objects are chosen.
float QuadHeight(float h00, float h10, float h01, float h11) { return (h00 + h10 + h01 + h11) * 0.25f * 100.0f; }

// Reuses a component the object already carries, so a second one is not added.
template <class T>
T* GetOrAdd(SceneObject& object) {
  if (T* existing = object.GetComponent<T>()) return existing;
  return object.AddComponent<T>();
}

// Looked up by name on each call and null when the object or its component is absent, so callers
// must check.
TerrainGenerator* StreamerOf(const Component& from) {
  SceneObject* object = from.Find("Terrain Manager");
  return object ? object->GetComponent<TerrainGenerator>() : nullptr;
}

// A tile's quads along one side at most: 256 x 256 quads are a million vertices already.
constexpr int kMostQuads = 256;

// The number of whole numbers n with 0 <= n < size, at most kMostQuads.
int WholeCountBelow(float size) {
  // The negated test also sends NaN to 0. A size of 2.5 gives 3 (0, 1 and 2) and 4.0 gives 4;
  // taking the minimum before the cast keeps huge sizes within int range.
  if (!(size > 0.0f)) return 0;
  return static_cast<int>(std::ceil(std::min(size, static_cast<float>(kMostQuads))));
}

// The placement noise is sampled at a cell's local indices, so every tile of a biome reads the
// same values: they are worked out once per noise field, biome and tile size and reused.
class PlacementNoise {
 public:
  // Returns the value at x + z * columns, so x must be below columns and z below rows. The given
  // noise must be the chunk's own field, because tree values are sampled through the chunk while
  // the cache is keyed on the argument.
  float At(const std::shared_ptr<const ChunkNoise>& noise, Biome biome, int columns, int rows, int x, int z,
           const TerrainChunk& chunk) {
    Entry& entry = entries_[biome == Biome::Town ? 1 : 0];
    // The weak pointer does not keep a dropped field alive, and an expired entry is refilled, so a
    // later field at the same address is not mistaken for the old one.
    if (entry.noise.expired() || entry.noise.lock() != noise || entry.columns != columns || entry.rows != rows) {
      entry.noise = noise;
      entry.columns = columns;
      entry.rows = rows;
      entry.values.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
      for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
          entry.values[static_cast<std::size_t>(j * columns + i)] =
              biome == Biome::Town ? noise->GetValue2D(i, j, 1, 5.0f, 20.0f)
                                   : chunk.GetNoiseVal(static_cast<float>(i), static_cast<float>(j));
        }
      }
    }
    return entry.values[static_cast<std::size_t>(z * columns + x)];
  }

 private:
  struct Entry {
    std::weak_ptr<const ChunkNoise> noise;
    int columns = 0, rows = 0;
    std::vector<float> values;
  };
  Entry entries_[2];
};

// One cache per thread, so filling it needs no lock.
PlacementNoise& SharedPlacementNoise() {
  static thread_local PlacementNoise cache;
  return cache;
}

}  // namespace

// Corner heights together with the inputs they were computed from, which Draw compares before
// using them.
struct TerrainChunk::Prefetched {
  std::shared_ptr<const ChunkNoise> noise;
  float baseX = 0.0f, baseZ = 0.0f, width = 0.0f, height = 0.0f;
  TileCorners corners;
};

void TerrainChunk::OnCreate() {
  TerrainGenerator* streamer = StreamerOf(*this);
  if (!streamer || streamer->ScaleFactor == 0) return;
  if (streamer->MakingStreamedTiles()) {
    // The heights are worked out with the rest of the tile, in the streamer's queue.
    streamed = true;
    return;
  }
  auto ahead = std::make_shared<Prefetched>();
  ahead->noise = streamer->SharedNoise();
  const Vec3 p = transform().position();
  const float scale = static_cast<float>(streamer->ScaleFactor);
  ahead->baseX = p.x / scale;
  ahead->baseZ = p.z / scale;
  ahead->width = Width;
  ahead->height = Height;
  ComputeTileCorners(*ahead->noise, ahead->baseX, ahead->baseZ, Width, Height, Columns(), Rows(), ahead->corners);
  prefetched_ = std::move(ahead);
}

int TerrainChunk::Columns() const { return WholeCountBelow(Width); }
int TerrainChunk::Rows() const { return WholeCountBelow(Height); }

void TerrainChunk::OnStart() {
  if (Width > kMostQuads || Height > kMostQuads) {
    log().Warning(fmt::format("TerrainChunk on '{}': Width {} and Height {} are capped at {} quads", object().name(),
                              Width, Height, kMostQuads));
  }
  if (!initialised) Init();
  TerrainGenerator* streamer = StreamerOf(*this);
  if (!initialised || !streamer) return;
  if (streamed) {
    streamer->QueueBuild(*this);
    return;
  }
  ChooseBiome(*streamer);
  Draw();
}

void TerrainChunk::StartStreamed() {
  TerrainGenerator* streamer = StreamerOf(*this);
  if (!initialised || !streamer) return;
  ChooseBiome(*streamer);
  PlanPlacements();
}

void TerrainChunk::ChooseBiome(TerrainGenerator& streamer) {
  seed = streamer.Seed;
  noise = streamer.SharedNoise();
  // A town one time in six: a third of the time a coin decides.
  biome = random().Range(0, 3) != 0 ? Biome::Trees : static_cast<Biome>(random().Range(0, 2));
}

void TerrainChunk::Init() {
  if (initialised) return;
  TerrainGenerator* streamer = StreamerOf(*this);
  SceneObject* atlasObject = Find("Spritesheet Manager");
  SpritesheetManager* atlas = atlasObject ? atlasObject->GetComponent<SpritesheetManager>() : nullptr;
  if (!streamer || !atlas) return;
  scaleFactor = streamer->ScaleFactor;
  spritesheetManager = atlas;

  MeshHolder* holder = GetOrAdd<MeshHolder>(object());
  MeshRenderer* renderer = GetOrAdd<MeshRenderer>(object());
  collider_ = GetOrAdd<HeightfieldCollider>(object());
  mesh = std::make_shared<Mesh>();
  mesh->SetName(object().name());
  holder->SetMesh(mesh);
  holder_ = holder;
  renderer->SetSharedMaterial(atlas->TerrainMaterial());
  initialised = true;
}

float TerrainChunk::GetChunkAmplitude(float x, float z) const {
  return noise ? noise->GetValue2D(TruncToInt(x), TruncToInt(z), 1, 0.025f, 10.0f) : 0.0f;
}

float TerrainChunk::GetNoiseVal(float x, float z) const {
  if (!noise) return 0.0f;
  // The noise takes whole coordinates, so scaling by 100 first keeps two decimals: 0.375 becomes
  // 37.5 and is sampled at 37. The amplitude is sampled at the scaled position too, and its sign
  // is dropped: -2.5 gives 10.
  const float scaledX = x * 100.0f, scaledZ = z * 100.0f;
  const float amplitude = GetChunkAmplitude(scaledX, scaledZ);
  return noise->GetValue2D(TruncToInt(scaledX), TruncToInt(scaledZ), 3, 0.035f, std::abs(4.0f * amplitude));
}

int TerrainChunk::GetSpriteNoForHeight(float height) {
  // The higher limit is tested first, since a height above it also passes the lower one. Both
  // tests are strict: 150 still gives frame 0 and 500 gives frame 2.
  if (height > kSnowHeight) return 1;
  if (height > kRockHeight) return 2;
  return 0;
}

// Samples the four corners of a single quad itself, where Draw reads them from the precomputed
// set. The sprite number is ignored, as AppendQuad picks the frame from the height.
float TerrainChunk::DrawFloorTile(int /*spriteNo*/, int x, int z, Geometry& geometry) {
  const Vec3 p = transform().position();
  const float scale = static_cast<float>(scaleFactor);
  const float a = p.x / scale + static_cast<float>(x);
  const float d = p.z / scale + static_cast<float>(z);
  // Dividing by the tile size makes neighbours meet: with Width 16 and scale 10, the last corner
  // of the tile at x = 160 is (16 + 15 + 1) / 16 = 2, and the first corner of the tile at x = 320
  // is 32 / 16 = 2.
  const float h00 = GetNoiseVal(a / Width, d / Height);
  const float h10 = GetNoiseVal((a + 1.0f) / Width, d / Height);
  const float h01 = GetNoiseVal(a / Width, (d + 1.0f) / Height);
  const float h11 = GetNoiseVal((a + 1.0f) / Width, (d + 1.0f) / Height);
  return AppendQuad(x, z, h00, h10, h01, h11, geometry);
}

float TerrainChunk::AppendQuad(int x, int z, float h00, float h10, float h01, float h11,
                               Geometry& geometry) const {
  const float q = QuadHeight(h00, h10, h01, h11);
  const int frame = GetSpriteNoForHeight(q);
  const float fx = static_cast<float>(x), fz = static_cast<float>(z);
  geometry.verts.insert(geometry.verts.end(), {Vec3(fx, h00, fz), Vec3(fx + 1.0f, h10, fz),
                                               Vec3(fx, h01, fz + 1.0f), Vec3(fx + 1.0f, h11, fz + 1.0f)});
  const auto v = static_cast<std::uint32_t>(geometry.curVert);
  geometry.indices.insert(geometry.indices.end(), {v, v + 2, v + 1, v + 1, v + 2, v + 3});
  geometry.colours.insert(geometry.colours.end(), {kWhite, kWhite, kWhite, kWhite});

  const FrameRect r = FrameRectOf(frame);
  geometry.uvs.insert(geometry.uvs.end(), {Vec2(r.uL, r.vB), Vec2(r.uR, r.vB), Vec2(r.uL, r.vT), Vec2(r.uR, r.vT)});
  geometry.curVert += 4;
  return q;
}

FrameRect TerrainChunk::FrameRectOf(int frame) const {
  FrameRect r;
  if (const SpritesheetManager* atlas = spritesheetManager.get()) {
    const Vec2 coords = atlas->GetFrameCoords(frame);
    const float col = static_cast<float>(TruncToInt(coords.x));
    const float row = static_cast<float>(TruncToInt(coords.y));
    const float sw = atlas->SpriteWidth, sh = atlas->SpriteHeight;
    const float tw = atlas->TextureWidth, th = atlas->TextureHeight;
    // The inset is in whole-texture units: it keeps bilinear filtering off the next frame.
    r.uL = sw * col / tw + 0.05f;
    r.uR = sw * (col + 1.0f) / tw - 0.05f;
    r.vB = 1.0f - sh * (row + 1.0f) / th + 0.05f;
    r.vT = 1.0f - sh * row / th - 0.05f;
  }
  return r;
}

void TerrainChunk::PrepareCorners() {
  const int columns = Columns(), rows = Rows();
  const Vec3 p = transform().position();
  const float scale = static_cast<float>(scaleFactor);
  // Every distinct corner once; each quad then reads its own four.
  const float baseX = p.x / scale, baseZ = p.z / scale;
  const std::shared_ptr<Prefetched> ahead = std::move(prefetched_);
  if (ahead && ahead->noise == noise && ahead->baseX == baseX && ahead->baseZ == baseZ && ahead->width == Width &&
      ahead->height == Height) {
    corners_ = std::move(ahead->corners);
  } else {
    ComputeTileCorners(*noise, baseX, baseZ, Width, Height, columns, rows, corners_);
  }
  cornersReady_ = true;
}

void TerrainChunk::Draw() {
  PlanPlacements();
  BuildSurface();
  PlacePending(-1);
}

void TerrainChunk::PlanPlacements() {
  if (!initialised) Init();
  if (!mesh || !noise) return;
  PrepareCorners();
  // Made by an earlier run are kept: a second Draw adds a second set, as it always has.
  planned_.erase(planned_.begin(), planned_.begin() + static_cast<std::ptrdiff_t>(nextPlacement_));
  nextPlacement_ = 0;
  // The placement gate depends on the tile alone: its generator's first draw decides for every
  // cell at once.
  const Vec3 p = transform().position();
  const auto gateSeed = static_cast<std::uint32_t>(TruncToInt(Magnitude(p) + p.x + p.z));
  if (LightRandom(gateSeed).Next(0, 16) == 0) return;
  const TileCorners& c = corners_;
  for (int z = 0; z < c.rows; ++z) {
    for (int x = 0; x < c.columns; ++x) {
      PlanCell(x, z, QuadHeight(c.H00(x, z), c.H10(x, z), c.H01(x, z), c.H11(x, z)));
    }
  }
}

void TerrainChunk::BuildSurface() {
  if (!mesh || !noise) return;
  if (!cornersReady_) PrepareCorners();
  mesh->Clear();
  const TileCorners& corners = corners_;
  const int columns = corners.columns, rows = corners.rows;
  const Vec3 p = transform().position();
  const float scale = static_cast<float>(scaleFactor);

  Geometry geometry;
  const auto quads = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  geometry.verts.reserve(quads * 4);
  geometry.uvs.reserve(quads * 4);
  geometry.colours.reserve(quads * 4);
  geometry.indices.reserve(quads * 6);
  for (int z = 0; z < rows; ++z) {
    for (int x = 0; x < columns; ++x) {
      AppendQuad(x, z, corners.H00(x, z), corners.H10(x, z), corners.H01(x, z), corners.H11(x, z), geometry);
    }
  }

  mesh->positions = std::move(geometry.verts);
  mesh->indices = std::move(geometry.indices);
  mesh->uvs = std::move(geometry.uvs);
  mesh->colours = std::move(geometry.colours);
  const std::vector<Vec3> cornerNormals = SmoothNormals(corners, p.x / scale, p.z / scale);
  mesh->RecalculateBounds();
  BuildStandIns(corners, cornerNormals);
  FillCollider(corners);
  cornersReady_ = false;
}

int TerrainChunk::PlacePending(int most) {
  int made = 0;
  while (nextPlacement_ < planned_.size() && (most < 0 || made < most)) {
    // Moved out first: a placed object's own start could, in principle, reach back here.
    const Placement placement = std::move(planned_[nextPlacement_++]);
    Place(placement);
    ++made;
  }
  if (nextPlacement_ == planned_.size()) {
    planned_.clear();
    nextPlacement_ = 0;
  }
  return made;
}

void TerrainChunk::BuildStandIns(const TileCorners& corners, const std::vector<Vec3>& cornerNormals) {
  MeshHolder* holder = holder_.get();
  if (!holder) return;
  holder->drawnMesh.reset();
  holder->drawnMaterial.reset();
  holder->distantMesh.reset();
  holder->distantFrom = 0.0f;
  // Both share the tile's corners: a tile whose quads' edges round apart has none to share.
  SpritesheetManager* atlas = spritesheetManager.get();
  if (!corners.Seamless() || cornerNormals.empty() || !atlas) return;
  const int columns = corners.columns, rows = corners.rows;
  std::vector<float> heights;
  heights.reserve(static_cast<std::size_t>((columns + 1) * (rows + 1)));
  for (int cz = 0; cz <= rows; ++cz) {
    for (int cx = 0; cx <= columns; ++cx) heights.push_back(corners.Corner(cx, cz));
  }
  StandInInput in;
  in.columns = columns;
  in.rows = rows;
  in.heights = &heights;
  in.normals = &cornerNormals;
  in.frameForHeight = &TerrainChunk::GetSpriteNoForHeight;
  for (int frame = 0; frame < 3; ++frame) in.frames.push_back(FrameRectOf(frame));

  if (std::shared_ptr<Material> grid = atlas->TerrainGridMaterial()) {
    std::vector<int> quadFrames;
    quadFrames.reserve(static_cast<std::size_t>(columns * rows));
    for (int z = 0; z < rows; ++z) {
      for (int x = 0; x < columns; ++x) {
        quadFrames.push_back(
            GetSpriteNoForHeight(QuadHeight(corners.H00(x, z), corners.H10(x, z), corners.H01(x, z), corners.H11(x, z))));
      }
    }
    auto near = std::make_shared<Mesh>();
    near->SetName(object().name() + " (grid)");
    if (BuildGridTile(in, quadFrames, *near)) {
      holder->drawnMesh = std::move(near);
      holder->drawnMaterial = std::move(grid);
    }
  }
  if (DistantFrom > 0.0f) {
    auto far = std::make_shared<Mesh>();
    far->SetName(object().name() + " (distant)");
    if (BuildDistantTile(in, *far)) {
      holder->distantMesh = std::move(far);
      holder->distantFrom = DistantFrom;
    }
  }
}

std::vector<Vec3> TerrainChunk::SmoothNormals(const TileCorners& corners, float baseX, float baseZ) {
  // The ground is lit as one smooth surface, not per face: each corner's normal comes from the
  // slope of the height field across its neighbours, reaching one corner past the tile's edge
  // so that neighbouring tiles shade alike where they meet.
  const int columns = corners.columns, rows = corners.rows;
  if (columns == 0 || rows == 0) {
    mesh->RecalculateNormals();
    return {};
  }
  const int stride = columns + 3;  // corners -1 .. columns + 1
  std::vector<float> h(static_cast<std::size_t>(stride * (rows + 3)));
  auto at = [&](int cx, int cz) -> float& { return h[static_cast<std::size_t>((cz + 1) * stride + cx + 1)]; };
  for (int cz = -1; cz <= rows + 1; ++cz) {
    for (int cx = -1; cx <= columns + 1; ++cx) {
      const bool inside = cx >= 0 && cz >= 0 && cx <= columns && cz <= rows && corners.Seamless();
      if (inside) {
        at(cx, cz) = corners.Corner(cx, cz);
      } else {
        at(cx, cz) = HeightAtNoiseCoordinates(*noise, NoiseCoordinate((baseX + static_cast<float>(cx)) / Width),
                                              NoiseCoordinate((baseZ + static_cast<float>(cz)) / Height));
      }
    }
  }
  auto normal = [&](int cx, int cz) {
    return glm::normalize(Vec3(0.5f * (at(cx - 1, cz) - at(cx + 1, cz)), 1.0f, 0.5f * (at(cx, cz - 1) - at(cx, cz + 1))));
  };
  // Each corner's normal once; the four quads that meet there copy it.
  const int cornerStride = columns + 1;
  std::vector<Vec3> byCorner(static_cast<std::size_t>(cornerStride * (rows + 1)));
  for (int cz = 0; cz <= rows; ++cz) {
    for (int cx = 0; cx <= columns; ++cx) byCorner[static_cast<std::size_t>(cz * cornerStride + cx)] = normal(cx, cz);
  }
  auto corner = [&](int cx, int cz) { return byCorner[static_cast<std::size_t>(cz * cornerStride + cx)]; };
  std::vector<Vec3>& normals = mesh->normals;
  normals.resize(mesh->positions.size());
  std::size_t v = 0;
  for (int z = 0; z < rows; ++z) {
    for (int x = 0; x < columns; ++x) {  // the quad's corners in the order they were appended
      normals[v++] = corner(x, z);
      normals[v++] = corner(x + 1, z);
      normals[v++] = corner(x, z + 1);
      normals[v++] = corner(x + 1, z + 1);
    }
  }
  return byCorner;
}

void TerrainChunk::PlanCell(int x, int z, float q) {
  const bool town = biome == Biome::Town;
  // The conditions have no side effects, so the cheap ones go first.
  if (!(q < (town ? BuildingMaxHeight : TreeMaxHeight))) return;
  const float n = SharedPlacementNoise().At(noise, biome, Columns(), Rows(), x, z, *this);
  if (!(n > (town ? BuildingDensity : TreeDensity))) return;
  const std::vector<TemplateRef>& prefabs = town ? BuildingPrefabs : TreePrefabs;
  if (prefabs.empty()) return;

  const TemplateRef& chosen = prefabs[static_cast<std::size_t>(random().Range(0, static_cast<std::int32_t>(prefabs.size())))];
  const auto yaw = LightRandom(static_cast<std::uint32_t>(TruncToInt(n * 1000.0f))).Next(0, 360);
  planned_.push_back(Placement{chosen.path, x, z, static_cast<float>(yaw), corners_.H00(x, z)});
}

void TerrainChunk::Place(const Placement& placement) {
  const Vec3 p = transform().position();
  const Vec3 position(p.x + static_cast<float>(placement.x * scaleFactor), kDropHeight,
                      p.z + static_cast<float>(placement.z * scaleFactor));
  SceneObject* made = scenes().Spawn(placement.path, position, Euler(0.0f, placement.yaw, 0.0f), &object());
  if (!made) return;
  // The object stands on the cell's near corner, whose height the tile already knows: an
  // upright object that settles onto this tile's layer is told it, and settles without a ray
  // cast.
  KeepOnTopOfTerrain* settle = made->GetComponent<KeepOnTopOfTerrain>();
  const int layer = object().layer();
  if (settle && !settle->AlignWithNormal && layer >= 0 && layer < 32 && (settle->mask & (1u << layer)) != 0) {
    const Vec3 ground = transform().TransformPoint(
        Vec3(static_cast<float>(placement.x), placement.ground, static_cast<float>(placement.z)));
    settle->SettleAt(ground.y);
  }
}

void TerrainChunk::FillCollider(const TileCorners& corners) {
  HeightfieldCollider* collider = collider_.get();
  if (!collider) return;
  if (corners.columns == 0 || corners.rows == 0) {
    // Clears heights left from an earlier draw, so an empty tile has no solid ground.
    collider->SetHeights(0, 0, {});
    return;
  }
  // Corner c of the grid is the near corner of quad c, and the far corner of the last quad.
  const int columns = corners.columns + 1, rows = corners.rows + 1;
  // The grid must have its size before the heights are written through the reference, and Commit
  // follows once all are in. Sixteen quads need 17 samples per side.
  collider->Resize(columns, rows);
  std::vector<float>& heights = collider->mutableHeights();
  for (int cz = 0; cz < rows; ++cz) {
    const int zi = cz < corners.rows ? corners.nearZ[static_cast<std::size_t>(cz)] : corners.farZ.back();
    for (int cx = 0; cx < columns; ++cx) {
      const int xi = cx < corners.columns ? corners.nearX[static_cast<std::size_t>(cx)] : corners.farX.back();
      heights[static_cast<std::size_t>(cz * columns + cx)] = corners.At(xi, zi);
    }
  }
  collider->Commit();
}

}  // namespace game
