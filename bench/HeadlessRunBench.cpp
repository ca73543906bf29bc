// How fast the headless runner simulates: a flying object reading input every frame and moving
// every physics step, among a few dozen objects with per-frame work, scheduled calls and timed
// sequences. The counter "speedup" is simulated seconds per wall-clock second.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"

namespace {

using namespace engine;

// OnFrame leaves the input in throttle and OnPhysicsStep reads it from there, so a frame with no
// step or with several still moves on the latest reading.
class BenchFlyer : public Behaviour {
 public:
  Vec3 velocity{0.0f};
  float throttle = 0.0f;
  void OnFrame() override {
    throttle = input().GetAxis("Vertical") + (input().GetKey(Key::Space) ? 1.0f : 0.0f);
  }
  void OnPhysicsStep() override {
    const float dt = time().fixedDeltaTime();
    // Closes a fraction dt of the gap to the target velocity. With a step of 0.02 and a throttle
    // of 1 while upright, the upward speed goes 0, 0.2, 0.396 and so on towards 10.
    velocity = Lerp(velocity, transform().up() * 10.0f * throttle, dt);
    transform().Translate(velocity * dt, Space::World);
    transform().Rotate(kWorldUp, 30.0f * dt);
    // Pulls pitch and roll back towards level while keeping the heading. The yaw is read after the
    // turn above, so levelling does not undo it.
    transform().SetRotation(Lerp(transform().rotation(), Euler(0.0f, transform().eulerAngles().y, 0.0f), dt));
  }
};
REGISTER_BEHAVIOUR(BenchFlyer);

class BenchSpinner : public Behaviour {
 public:
  float speed = 60.0f;
  void OnFrame() override { transform().Rotate(kWorldUp, speed * time().deltaTime()); }
};
REGISTER_BEHAVIOUR(BenchSpinner).Setting("speed", &BenchSpinner::speed);

class BenchTicker : public Behaviour {
 public:
  int ticks = 0;
  void OnStart() override {
    ScheduleRepeating("Tick", 0.1f, 0.1f);
    StartSequence("Pulse");
  }
  void Tick() { ++ticks; }
  // Never finishes: it resumes each frame and sets the scale again even when ticks has not moved.
  // The scale cycles through 1.0, 1.1 and 1.2.
  Sequence Pulse() {
    for (;;) {
      transform().SetLocalScale(Vec3(1.0f + 0.1f * static_cast<float>(ticks % 3)));
      co_await NextFrame();
    }
  }
};
REGISTER_BEHAVIOUR(BenchTicker).Operation("Tick", &BenchTicker::Tick).Sequence("Pulse", &BenchTicker::Pulse);

std::unique_ptr<Engine> MakeEngine(const std::filesystem::path& prefs) {
  std::vector<std::string> errors;
  EngineOptions options;
  options.headless = true;
  options.project = *ReadProjectSettings(std::filesystem::path(DRONE_CONTENT_DIR) / "project.toml", errors);
  options.contentRoots = {DRONE_BENCH_CONTENT_DIR, DRONE_CONTENT_DIR};
  options.prefsFile = prefs;
  options.seed = 1;
  options.logSink = [](std::string_view) {};
  auto engine = std::make_unique<Engine>(std::move(options));
  if (!engine->scenes().LoadNow("Field")) std::abort();
  return engine;
}

void BM_HeadlessFiveSeconds(benchmark::State& state) {
  const auto prefs = std::filesystem::temp_directory_path() / "drone-bench-prefs.toml";
  auto engine = MakeEngine(prefs);
  engine->input().Queue(InputEvent::KeyDown(Key::Space));
  constexpr int kFrames = 300;  // 5 s at 60 Hz
  // The engine outlives the loop, so each iteration carries on from the state the last one left.
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) engine->RunFrame(1.0 / 60.0);
  }
  // Ten iterations give 10 * 300 / 60 = 50 simulated seconds; kIsRate then divides by the measured
  // time, so 0.5 s would show as 100.
  const double simulated = static_cast<double>(state.iterations()) * kFrames / 60.0;
  state.counters["speedup"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["objects"] = static_cast<double>(engine->world().objectCount());
  engine.reset();
  std::filesystem::remove(prefs);
}
BENCHMARK(BM_HeadlessFiveSeconds)->Unit(benchmark::kMillisecond);

// A frame's own cost among many still objects: each has a component with no per-frame work, as
// trees and buildings do; one flyer moves. Argument: the number of still objects. A frame should
// cost about the same with 100 and with 10,000 (the passes walk what has work to do), and a
// frame that destroys a few of them and makes as many new ones should not walk them all either.
class BenchProp : public Behaviour {};
REGISTER_BEHAVIOUR(BenchProp);

void AddProps(Engine& engine, int count) {
  for (int i = 0; i < count; ++i) {
    SceneObject* prop = engine.world().CreateObject("Prop");
    prop->AddComponent<BenchProp>();
  }
}

void BM_FrameAmongStillObjects(benchmark::State& state) {
  const auto prefs = std::filesystem::temp_directory_path() / "drone-bench-prefs-still.toml";
  auto engine = MakeEngine(prefs);
  AddProps(*engine, static_cast<int>(state.range(0)));
  engine->input().Queue(InputEvent::KeyDown(Key::Space));
  for (int i = 0; i < 3; ++i) engine->RunFrame(1.0 / 60.0);
  for (auto _ : state) engine->RunFrame(1.0 / 60.0);
  state.counters["objects"] = static_cast<double>(engine->world().objectCount());
  engine.reset();
  std::filesystem::remove(prefs);
}
BENCHMARK(BM_FrameAmongStillObjects)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameReplacingStillObjects(benchmark::State& state) {
  const auto prefs = std::filesystem::temp_directory_path() / "drone-bench-prefs-churn.toml";
  auto engine = MakeEngine(prefs);
  AddProps(*engine, static_cast<int>(state.range(0)));
  for (int i = 0; i < 3; ++i) engine->RunFrame(1.0 / 60.0);
  for (auto _ : state) {
    // Six of the oldest go, six new ones come: a streamed ring's steady churn.
    int gone = 0;
    for (SceneObject* o : engine->world().objects()) {
      if (o->name() == "Prop" && !o->destroyPending()) {
        engine->world().Destroy(o);
        if (++gone == 6) break;
      }
    }
    AddProps(*engine, 6);
    engine->RunFrame(1.0 / 60.0);
  }
  engine.reset();
  std::filesystem::remove(prefs);
}
BENCHMARK(BM_FrameReplacingStillObjects)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The frame's share of saving preferences: a change every frame, written off the frame.
void BM_PrefsChangeEveryFrame(benchmark::State& state) {
  const auto file = std::filesystem::temp_directory_path() / "drone-bench-prefs-frame.toml";
  PrefStore store;
  store.Open(file);
  for (int i = 0; i < 40; ++i) store.SetInt("Key" + std::to_string(i), i);
  int n = 0;
  for (auto _ : state) {
    // A new value every time, so the store cannot take the call for no change.
    store.SetInt("Credits", ++n);
    store.EndFrame();
  }
  // Writes still pending must land before the removal, or they could bring the file back.
  store.Flush();
  std::filesystem::remove(file);
}
BENCHMARK(BM_PrefsChangeEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
