// What the time trial's ghost costs: a frame of the Park's time trial with and without a ghost
// flying a five-minute run (the difference is the ghost's whole share: its step, its pose and
// its see-through model), one pose looked up on that run, and the size of its ghost file.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneManager.h"
#include "game/core/SaveKeys.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GhostRunFile.h"
#include "game/gameplay/GhostRunSource.h"

namespace {

// Five minutes of poses at the physics step, circling the Park's start.
std::shared_ptr<const game::GhostRun> FiveMinuteRun() {
  auto run = std::make_shared<game::GhostRun>();
  run->level = "Park";
  run->step = 0.02;
  run->finalTime = 300.0;
  for (int i = 0; i < 10; ++i) run->goalTimes.push_back(30.0 * (i + 1));
  for (int i = 0; i <= 15000; ++i) {
    const float a = 0.002f * static_cast<float>(i);
    run->poses.push_back({engine::Vec3(20.0f * std::cos(a), 6.0f, 20.0f * std::sin(a) - 20.0f),
                          engine::Euler(0.0f, a * 57.3f, 0.0f), 20.0f});
  }
  return run;
}

void BM_ParkTrialFrame(benchmark::State& state) {
  const bool ghost = state.range(0) != 0;
  game::GameManager::GhostRuns = ghost ? std::make_shared<game::OneGhostRun>(FiveMinuteRun()) : nullptr;
  std::vector<std::string> errors;
  engine::EngineOptions options;
  options.headless = true;
  options.project = *engine::ReadProjectSettings(std::filesystem::path(DRONE_CONTENT_DIR) / "project.toml", errors);
  options.contentRoots = {DRONE_CONTENT_DIR};
  options.prefsFile = std::filesystem::temp_directory_path() / "drone-ghost-bench-prefs.toml";
  options.seed = 1;
  options.logSink = [](std::string_view) {};
  auto engine = std::make_unique<engine::Engine>(std::move(options));
  engine->prefs().SetInt(game::keys::GameType, 3);
  if (!engine->scenes().LoadNow("Park", &errors)) std::abort();
  for (int i = 0; i < 60; ++i) engine->RunFrame(1.0 / 60.0);
  for (auto _ : state) engine->RunFrame(1.0 / 60.0);
  engine.reset();
  game::GameManager::GhostRuns.reset();
}
BENCHMARK(BM_ParkTrialFrame)->ArgName("ghost")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GhostPoseAt(benchmark::State& state) {
  const auto run = FiveMinuteRun();
  double t = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(run->PoseAt(t));
    t = t > 299.0 ? 0.0 : t + 0.0173;
  }
}
BENCHMARK(BM_GhostPoseAt);

void BM_GhostFileFiveMinutes(benchmark::State& state) {
  const auto run = FiveMinuteRun();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = game::GhostRunText(*run);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["file_kb"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_GhostFileFiveMinutes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
