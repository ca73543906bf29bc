// What replays cost: recording a frame's input next to the cost of a game frame (Park, a
// circuit game), the size of a five-minute replay of a gamepad held on both sticks in windowed
// play, and how fast a recorded game plays back headless.
//
// Counters: "recording_share_pct" is the recording's cost as a share of a game frame's;
// "bytes" the five-minute file's size; "speedup" simulated seconds per wall-clock second.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/ReplayFile.h"
#include "engine/app/ReplayRecorder.h"
#include "game/replay/GameReplays.h"

namespace {

using namespace engine;

constexpr int kFramesPerSecond = 60;
constexpr int kFiveMinutes = 300 * kFramesPerSecond;
const char* const kStickAxes[] = {"Horizontal", "Vertical", "RightHorizontal", "RightVertical"};

std::unique_ptr<Engine> ParkGame() {
  std::vector<std::string> errors;
  EngineOptions options;
  options.headless = true;
  options.project = *ReadProjectSettings(std::filesystem::path(DRONE_CONTENT_DIR) / "project.toml", errors);
  options.contentRoots = {DRONE_CONTENT_DIR};
  options.memoryPrefs = true;
  options.seed = 1;
  options.replay = game::GameReplayHooks();
  options.logSink = [](std::string_view) {};
  auto engine = std::make_unique<Engine>(std::move(options));
  engine->prefs().SetInt("GameType", 1);
  if (!engine->scenes().LoadNow("Park")) std::abort();
  return engine;
}

// A thumb on a real stick never holds still: a reading within a few hundredths of where it
// rests, new on about half the frames, in the 1/32767 steps a pad reports.
class HeldSticks {
 public:
  void Frame(Input& input) {
    for (std::size_t a = 0; a < 4; ++a) {
      if (coin_(rng_) != 0) continue;
      const float v = std::clamp(rest_[a] + jitter_(rng_), -1.0f, 1.0f);
      input.Queue(InputEvent::Analog(kStickAxes[a], std::round(v * 32767.0f) / 32767.0f));
    }
  }

 private:
  std::mt19937 rng_{42};
  std::uniform_int_distribution<int> coin_{0, 1};
  std::normal_distribution<float> jitter_{0.0f, 0.01f};
  const float rest_[4] = {0.6f, 0.8f, -0.4f, 0.3f};
};

// Windowed frames measured in whole microseconds around 1/60 s.
class FrameClock {
 public:
  double Next() { return static_cast<double>(16667 + jitter_(rng_)) / 1e6; }

 private:
  std::mt19937 rng_{7};
  std::uniform_int_distribution<int> jitter_{-400, 400};
};

void BM_RecordingShareOfAGameFrame(benchmark::State& state) {
  auto engine = ParkGame();
  HeldSticks sticks;
  // The game frame, held sticks included, without a recording.
  using Clock = std::chrono::steady_clock;
  constexpr int kFrames = 120;
  const auto gameStart = Clock::now();
  for (int i = 0; i < kFrames; ++i) {
    sticks.Frame(engine->input());
    engine->RunFrame(1.0 / 60.0);
  }
  const double gameFrame = std::chrono::duration<double>(Clock::now() - gameStart).count() / kFrames;

  // What recording adds to a frame: the queued events and the step into the journal.
  Input input;
  HeldSticks recorded;
  InputJournal journal;
  input.SetJournal(&journal);
  double recording = 0.0;
  long long frames = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    recorded.Frame(input);
    journal.BeginFrame(1.0 / 60.0);
    recording += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    input.BeginFrame(1.0f / 60.0f);  // the queue's own work happens with or without a journal
    if (journal.frameSteps.size() > 100000) journal = InputJournal{};
    state.ResumeTiming();
    ++frames;
  }
  input.SetJournal(nullptr);
  state.counters["game_frame_us"] = gameFrame * 1e6;
  state.counters["recording_us"] = recording / static_cast<double>(frames) * 1e6;
  state.counters["recording_share_pct"] = 100.0 * (recording / static_cast<double>(frames)) / gameFrame;
}
BENCHMARK(BM_RecordingShareOfAGameFrame);

void BM_FiveMinuteReplaySize(benchmark::State& state) {
  Input input;
  InputJournal journal;
  input.SetJournal(&journal);
  HeldSticks sticks;
  FrameClock clock;
  for (int i = 0; i < kFiveMinutes; ++i) {
    sticks.Frame(input);
    if (i % 90 == 0) input.Queue(InputEvent::KeyDown(Key::JoystickButton(0)));
    if (i % 90 == 45) input.Queue(InputEvent::KeyUp(Key::JoystickButton(0)));
    journal.BeginFrame(clock.Next());
    input.BeginFrame(1.0f / 60.0f);
    if (i % kFramesPerSecond == 0) journal.AddCheck(i, static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull);
  }
  input.SetJournal(nullptr);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string file = EncodeReplay(journal);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["events"] = static_cast<double>(journal.events.size());
}
BENCHMARK(BM_FiveMinuteReplaySize)->Unit(benchmark::kMillisecond);

void BM_HeadlessReplaySpeed(benchmark::State& state) {
  // Ten seconds of a Park circuit game with both sticks held, recorded, then played back.
  InputJournal journal;
  {
    auto engine = ParkGame();
    ReplayRecorder recorder(*engine, ReplayRecorder::Span::WholeRun, [&journal](InputJournal&& j) { journal = std::move(j); });
    recorder.StartRun("Park", 3);
    engine->scenes().LoadNow("Park");
    HeldSticks sticks;
    for (int i = 0; i < 10 * kFramesPerSecond; ++i) {
      sticks.Frame(engine->input());
      engine->RunFrame(1.0 / 60.0);
      recorder.AfterFrame();
    }
    recorder.Finish();
  }
  double simulated = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = ParkGame();
    std::string error;
    if (!engine->RestoreJournalStart(journal.start, error) || !engine->scenes().LoadNow("Park")) std::abort();
    state.ResumeTiming();
    JournalPlayer player(journal);
    for (std::int64_t f = 0; !player.finished(f); ++f) {
      player.QueueFrame(f, engine->input());
      engine->RunFrame(player.FrameStep(f));
      simulated += player.FrameStep(f);
    }
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["speedup"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessReplaySpeed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
