// The height map's costs: one noise evaluation and a row of them, a rebuild of the whole grid (noise, triangles,
// normals, tangents, bounds) at the default 200 x 200 and at the Forest's 80 x 40, and a frame of
// the behaviour in which nothing changed.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Mesh.h"
#include "game/world/heightmap/HeightMapMesh.h"
#include "game/world/heightmap/PerlinNoise.h"
#include "game/world/heightmap/RandomHeightMap.h"

namespace {

using engine::Vec3;

void BM_PerlinNoise(benchmark::State& state) {
  const game::PerlinNoise noise(engine::SeededRandom(1));
  float x = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(noise.Noise(x, 1.0f, 0.37f * x));
    x += 0.0491f;
    if (x > 10.0f) x -= 10.0f;
  }
}
BENCHMARK(BM_PerlinNoise);

// A row of the default grid's samples at once, per point.
void BM_PerlinNoiseRow(benchmark::State& state) {
  const game::PerlinNoise noise(engine::SeededRandom(1));
  std::vector<float> xs(200), out(200);
  for (int j = 0; j < 200; ++j) xs[static_cast<std::size_t>(j)] = 10.0f * static_cast<float>(j) / 200.0f;
  float z = 0.0f;
  for (auto _ : state) {
    noise.NoiseRow(xs.data(), 200, 1.0f, z, out.data());
    benchmark::DoNotOptimize(out.data());
    z = z > 9.9f ? 0.0f : z + 0.05f;
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_PerlinNoiseRow);

// A rebuild into the mesh of the last one, as the behaviour does.
void BM_HeightMapRebuild(benchmark::State& state) {
  const game::PerlinNoise noise(engine::SeededRandom(1));
  const Vec3 size(static_cast<float>(state.range(0)), 30.0f, static_cast<float>(state.range(1)));
  engine::Mesh mesh;
  game::BuildHeightMapMesh(noise, size, mesh);
  for (auto _ : state) {
    game::BuildHeightMapMesh(noise, size, mesh);
    benchmark::DoNotOptimize(mesh.positions.data());
  }
  state.counters["triangles"] = static_cast<double>(mesh.triangleCount());
}
BENCHMARK(BM_HeightMapRebuild)->Args({200, 200})->Args({80, 40})->Unit(benchmark::kMillisecond);

// The first build, into a fresh mesh (the storage is allocated too).
void BM_HeightMapFirstBuild(benchmark::State& state) {
  const game::PerlinNoise noise(engine::SeededRandom(1));
  for (auto _ : state) {
    engine::Mesh mesh;
    game::BuildHeightMapMesh(noise, Vec3(200.0f, 30.0f, 200.0f), mesh);
    benchmark::DoNotOptimize(mesh.positions.data());
  }
}
BENCHMARK(BM_HeightMapFirstBuild)->Unit(benchmark::kMillisecond);

// The behaviour's per-frame work once its default grid is built and nothing changes.
void BM_HeightMapUnchangedFrame(benchmark::State& state) {
  std::vector<std::string> errors;
  engine::EngineOptions options;
  options.headless = true;
  options.project = *engine::ReadProjectSettings(std::filesystem::path(DRONE_CONTENT_DIR) / "project.toml", errors);
  options.contentRoots = {DRONE_CONTENT_DIR};
  options.prefsFile = std::filesystem::temp_directory_path() / "drone-heightmap-bench-prefs.toml";
  options.seed = 1;
  options.logSink = [](std::string_view) {};
  auto engine = std::make_unique<engine::Engine>(std::move(options));
  auto* map = engine->world().CreateObject("Height Map")->AddComponent<game::RandomHeightMap>();
  engine->RunFrame(1.0 / 60.0);
  if (map->rebuilds() != 1) std::abort();
  for (auto _ : state) map->GenerateHeightmap();
  if (map->rebuilds() != 1) state.SkipWithError("rebuilt in an unchanged frame");
}
BENCHMARK(BM_HeightMapUnchangedFrame);

}  // namespace

BENCHMARK_MAIN();
