// The streamed terrain's costs: one tile's corner heights, its whole Draw (heights, quads,
// texture coordinates, normals and tree placement, without the collider), the collider's
// Bullet shape (against a triangle-mesh tree over the same surface), one boundary crossing of a
// 7 x 7 ring frame by frame, and the ring at start-up. The game runs headless on its content and
// the terrain test fixtures (a tile, two marker trees that settle, a building).
//
// Counters of the crossing: "worstFrame_us" is the slowest of the frames from the crossing until
// the trees have settled, "quietFrame_us" a frame of the same ring with nothing to do; their
// difference is the terrain's work in its worst frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/core/Mesh.h"
#include "engine/scene/ProjectSettings.h"
#include "game/world/noise/ChunkNoise.h"
#include "game/world/terrain/TerrainChunk.h"
#include "game/world/terrain/TerrainGenerator.h"
#include "game/world/terrain/TileHeights.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;

std::unique_ptr<Engine> MakeEngine(const char* scene) {
  std::vector<std::string> errors;
  EngineOptions options;
  options.headless = true;
  options.project = *ReadProjectSettings(std::filesystem::path(DRONE_CONTENT_DIR) / "project.toml", errors);
  options.contentRoots = {DRONE_BENCH_CONTENT_DIR, DRONE_TERRAIN_FIXTURES_DIR, DRONE_CONTENT_DIR};
  options.prefsFile = std::filesystem::temp_directory_path() / "drone-terrain-bench-prefs.toml";
  options.seed = 1;
  options.logSink = [](std::string_view) {};
  auto engine = std::make_unique<Engine>(std::move(options));
  if (!engine->scenes().LoadNow(scene)) std::abort();
  return engine;
}

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The time this thread has run: on a shared, loaded machine a frame's wall time also holds the
// moments the thread was not running at all, which would pass for hitches.
double ThreadMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

game::TerrainGenerator& Streamer(Engine& engine) {
  return *engine.world().Find("Terrain Manager")->GetComponent<game::TerrainGenerator>();
}

void BM_TileCornerHeights(benchmark::State& state) {
  const game::ChunkNoise noise(31337);
  game::TileCorners corners;
  int tile = 0;
  for (auto _ : state) {
    game::ComputeTileCorners(noise, 16.0f * static_cast<float>(tile++ % 64), 48.0f, 16.0f, 16.0f, 16, 16, corners);
    benchmark::DoNotOptimize(corners.heights.data());
  }
}
BENCHMARK(BM_TileCornerHeights);

// A tile of the fixture field drawn again and again at new places; its trees are removed
// between rounds, outside the timing.
// Argument: the trees' density threshold (the higher, the fewer); 1000: no trees at all.
void BM_TileDraw(benchmark::State& state) {
  auto engine = MakeEngine("TerrainChunkField");
  engine->RunFrame(kFrame);
  SceneObject* tile = engine->world().CreateObject("Tile");
  tile->transform().SetLocalScale(Vec3(2.0f));
  auto* chunk = tile->AddComponent<game::TerrainChunk>();
  chunk->TreeDensity = static_cast<float>(state.range(0)) / 100.0f;
  chunk->TreePrefabs = {TemplateRef{"TerrainFixtures/Tree"}, TemplateRef{"TerrainFixtures/TallTree"}};
  chunk->Init();
  chunk->noise = Streamer(*engine).SharedNoise();
  int placed = 0, round = 0;
  for (auto _ : state) {
    tile->transform().SetPosition(Vec3(32.0f * static_cast<float>(round % 50), 0.0f, 32.0f * static_cast<float>(round / 50)));
    ++round;
    chunk->Draw();
    state.PauseTiming();
    placed += static_cast<int>(tile->children().size());
    for (SceneObject* child : tile->children()) engine->world().Destroy(child);
    engine->world().ProcessDestroyed();
    state.ResumeTiming();
  }
  state.counters["trees"] = benchmark::Counter(placed, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TileDraw)->Arg(100000)->Arg(300)->Arg(35)->Unit(benchmark::kMicrosecond);

// Bullet's shape for one 16 x 16 tile, built by the physics sync that precedes a step or query.
template <bool kHeightfield>
void ColliderBuild(benchmark::State& state) {
  auto engine = MakeEngine("TerrainChunkField");
  engine->RunFrame(kFrame);
  const game::ChunkNoise noise(99);
  game::TileCorners corners;
  game::ComputeTileCorners(noise, 0.0f, 0.0f, 16.0f, 16.0f, 16, 16, corners);
  SceneObject* tile = engine->world().CreateObject("Tile");
  auto* heightfield = kHeightfield ? tile->AddComponent<HeightfieldCollider>() : nullptr;
  auto* meshCollider = kHeightfield ? nullptr : tile->AddComponent<MeshCollider>();
  auto mesh = std::make_shared<Mesh>();
  for (int z = 0; z < 17; ++z) {
    for (int x = 0; x < 17; ++x) mesh->positions.emplace_back(static_cast<float>(x), corners.At(x, z), static_cast<float>(z));
  }
  for (std::uint32_t z = 0; z < 16; ++z) {
    for (std::uint32_t x = 0; x < 16; ++x) {
      const std::uint32_t i = z * 17 + x;
      mesh->indices.insert(mesh->indices.end(), {i, i + 17, i + 1, i + 1, i + 17, i + 18});
    }
  }
  PhysicsSystem& physics = *engine->physics();
  for (auto _ : state) {
    if (kHeightfield) {
      heightfield->SetHeights(17, 17, corners.heights);
    } else {
      mesh->MarkChanged();
      meshCollider->SetMesh(mesh);
    }
    physics.SyncFromTransforms(engine->world());
  }
}
void BM_ColliderBuildHeightfield(benchmark::State& state) { ColliderBuild<true>(state); }
void BM_ColliderBuildTriangleMesh(benchmark::State& state) { ColliderBuild<false>(state); }
BENCHMARK(BM_ColliderBuildHeightfield)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColliderBuildTriangleMesh)->Unit(benchmark::kMicrosecond);

// One crossing of a 7 x 7 ring: the frame that shifts it (7 tiles made, 7 marked), the next (the
// new tiles build themselves and place their trees) and the frames until the trees have settled.
// Argument 0: the fixture tile with trees as dense as the defaults give (about 60 a tile);
// 1: trees as sparse as a level's (about ten).
void BM_RingCrossing7x7(benchmark::State& state) {
  auto engine = MakeEngine("TerrainRing");
  Streamer(*engine).buffer = 3;
  if (state.range(0) == 1) Streamer(*engine).terrainPlane = TemplateRef{"TerrainFixtures/SparseTile"};
  SceneObject* target = engine->world().Find("Target");
  for (int i = 0; i < 40; ++i) engine->RunFrame(kFrame);
  const float spacing = Streamer(*engine).TileSpacing();

  double worst = 0.0, quiet = 0.0, sum = 0.0;
  double byFrame[8] = {};
  int crossings = 0;
  float x = 0.0f;
  for (auto _ : state) {
    // A quiet frame, then the crossing and what follows it, each frame timed on its own.
    auto begin = Clock::now();
    engine->RunFrame(kFrame);
    quiet += Microseconds(Clock::now() - begin);
    x += spacing;
    target->transform().SetPosition(Vec3(x, 0.0f, 0.0f));
    double worstHere = 0.0, total = 0.0;
    for (int frame = 0; frame < 8; ++frame) {
      begin = Clock::now();
      engine->RunFrame(kFrame);
      const double us = Microseconds(Clock::now() - begin);
      worstHere = std::max(worstHere, us);
      byFrame[frame] += us;
      total += us;
    }
    worst = std::max(worst, worstHere);
    sum += worstHere;
    ++crossings;
    benchmark::DoNotOptimize(total);
  }
  state.counters["worstFrame_us"] = worst;
  state.counters["meanWorstFrame_us"] = crossings ? sum / crossings : 0.0;
  state.counters["quietFrame_us"] = crossings ? quiet / crossings : 0.0;
  // The mean of each frame after the crossing: 0 shifts, 1 builds, 3 or so settles the trees.
  for (int frame = 0; frame < 8; ++frame) {
    state.counters["frame" + std::to_string(frame) + "_us"] = crossings ? byFrame[frame] / crossings : 0.0;
  }
}
BENCHMARK(BM_RingCrossing7x7)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A flight across the Hills' ring at 200 units a second (the fastest drone's top speed), one
// 128-unit tile about every 38 frames, each iteration a tile's length. "worstWork_us" is the
// slowest frame of the flight less "quietFrame_us", the median frame of the same ring hovering
// with nothing to build: the most terrain work any one frame did ("p99Work_us" likewise for
// the 99th percentile frame). Argument: 0, the level's own tile (about 12 trees); 1, trees five
// times as dense (about 60). Frames are timed by the thread's own CPU time.
void BM_HillsCrossing(benchmark::State& state) {
  auto engine = MakeEngine("HillsCrossing");
  game::TerrainGenerator& streamer = Streamer(*engine);
  if (state.range(0) == 1) streamer.terrainPlane = TemplateRef{"BenchTerrain/DenseHillsTile"};
  SceneObject* target = engine->world().Find("Target");
  for (int i = 0; i < 30; ++i) engine->RunFrame(kFrame);
  // A quiet frame of the same ring, hovering with nothing to build: the cost the terrain's work
  // comes on top of.
  std::vector<double> quiet;
  for (int i = 0; i < 60; ++i) {
    const double begin = ThreadMicroseconds();
    engine->RunFrame(kFrame);
    quiet.push_back(ThreadMicroseconds() - begin);
  }
  std::sort(quiet.begin(), quiet.end());
  const double quietFrame = quiet[quiet.size() / 2];
  constexpr float kSpeed = 200.0f;
  const int framesPerTile = static_cast<int>(std::ceil(streamer.TileSpacing() / (kSpeed * static_cast<float>(kFrame))));
  std::vector<double> frames;
  float x = 0.0f;
  int crossings = 0;
  for (auto _ : state) {
    for (int frame = 0; frame < framesPerTile; ++frame) {
      x += kSpeed * static_cast<float>(kFrame);
      target->transform().SetPosition(Vec3(x, 0.0f, 0.0f));
      const double begin = ThreadMicroseconds();
      engine->RunFrame(kFrame);
      frames.push_back(ThreadMicroseconds() - begin);
    }
    ++crossings;
  }
  std::vector<double> sorted = frames;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
  const double worst = sorted.empty() ? 0.0 : sorted.back();
  state.counters["worstWork_us"] = worst - quietFrame;
  state.counters["p99Work_us"] = (sorted.empty() ? 0.0 : sorted[sorted.size() * 99 / 100]) - quietFrame;
  state.counters["quietFrame_us"] = quietFrame;
  state.counters["medianFrame_us"] = median;
  state.counters["p99Frame_us"] = sorted.empty() ? 0.0 : sorted[sorted.size() * 99 / 100];
  state.counters["tiles"] = crossings;
}
BENCHMARK(BM_HillsCrossing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first two frames of a ring of (2 * buffer + 1)^2 tiles: the streamer makes them, then they
// build themselves.
void BM_StartupRing(benchmark::State& state) {
  const int buffer = static_cast<int>(state.range(0));
  double worst = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = MakeEngine("TerrainRing");
    Streamer(*engine).buffer = buffer;
    if (state.range(1) == 1) Streamer(*engine).terrainPlane = TemplateRef{"TerrainFixtures/SparseTile"};
    state.ResumeTiming();
    const auto begin = Clock::now();
    engine->RunFrame(kFrame);
    engine->RunFrame(kFrame);
    worst = std::max(worst, Microseconds(Clock::now() - begin));
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["worst_us"] = worst;
}
BENCHMARK(BM_StartupRing)->Args({2, 0})->Args({3, 0})->Args({2, 1})->Args({3, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
