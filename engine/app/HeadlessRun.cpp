#include "engine/app/HeadlessRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/app/ReplayFile.h"
#include "engine/app/ReplayRecorder.h"
#include "engine/app/Script.h"
#include "engine/app/ScriptExecutor.h"
#include "engine/app/SdlPlatform.h"
#include "engine/app/ValueHistogram.h"
#include "engine/app/WatchSession.h"
#include "engine/core/TextFile.h"
#include "engine/render/GlRendererFactory.h"

namespace engine {

namespace {

// Written by length, because a string_view need not end in a null character.
void Print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

// Frame times in steps of a microsecond, exact to 4 ms and within 1/4096 above; counts of draw
// calls and triangles exact to 4096 and as close above.
constexpr double kFrameMsQuantum = 0.001;
constexpr int kHistogramBits = 12;

}  // namespace

// --render: a hidden window with the real renderer. Without a display, SDL's offscreen driver
// (EGL) draws the same pictures, so tests and tools need no X server.
std::unique_ptr<SdlPlatform> OpenRenderWindow(WindowSize size, std::string& error) {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!(x11 && *x11) && !(wayland && *wayland) && !(driver && *driver)) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  WindowOptions window;
  window.hidden = true;
  window.size = size;
  window.vsync = VsyncMode::Off;
  return SdlPlatform::Open(window, error);
}

namespace {

// The renderer of a run: with --render, the real one in the hidden window; otherwise the null
// renderer, given --size as its screen. False, said on stderr, when the real one cannot start.
bool SetUpRenderer(const CommandLine& options, SdlPlatform* platform, Engine& engine) {
  if (platform) {
    GlRendererOptions glOptions;
    glOptions.drawableSize = platform->drawableSize();
    glOptions.log = &engine.log();
    std::string error;
    std::unique_ptr<Renderer> renderer = CreateGlRenderer(glOptions, error);
    if (!renderer) {
      std::fprintf(stderr, "--render: %s\n", error.c_str());
      return false;
    }
    engine.SetRenderer(std::move(renderer));
    platform->FollowDrawableSize(engine.renderer());
  } else if (options.windowSize) {
    engine.renderer().SetScreenSize(Vec2(static_cast<float>(options.windowSize->width),
                                         static_cast<float>(options.windowSize->height)));
  }
  return true;
}

// The --script file read and checked against the engine's axes and scenes; nothing when none
// was given. False, said on stderr, when it cannot be read or is not a script.
bool ReadRunScript(const CommandLine& options, Engine& engine, bool rendering, std::optional<Script>& script) {
  if (options.script.empty()) return true;
  const TextFileResult text = ReadTextFile(options.script, kLargestScriptBytes);
  if (text.status != TextFileResult::Status::Loaded) {
    std::fprintf(stderr, "%s: the script cannot be read (%s)\n", options.script.string().c_str(),
                 text.reason.c_str());
    return false;
  }
  ScriptEnvironment env;
  env.axisExists = [&engine](std::string_view axis) { return engine.input().axes().Has(axis); };
  env.sceneExists = [&engine](std::string_view scene) { return engine.scenes().SceneExists(scene); };
  env.rendering = rendering;
  std::string error;
  script = ParseScript(text.text, options.script.string(), env, error);
  if (!script) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  return true;
}

// What a run measures: frame times (and, drawing, draw calls and triangles) for --stats, and
// the frames since the script's last `usage` command.
class RunFigures {
 public:
  void AddFrame(double ms, const Renderer* drawn) {
    frameMs_.Add(ms);
    if (drawn) {
      drawCalls_.Add(drawn->lastFrameStats().drawCalls);
      triangles_.Add(static_cast<double>(drawn->lastFrameStats().triangles));
    }
    ++periodFrames_;
    periodMsSum_ += ms;
    periodMsMax_ = std::max(periodMsMax_, ms);
  }

  // A count, a mean and the longest since the last call.
  std::string TakePeriod() {
    std::string figures = fmt::format(
        "frames={} frame_ms_mean={:.3f} frame_ms_max={:.3f}", periodFrames_,
        periodFrames_ ? periodMsSum_ / static_cast<double>(periodFrames_) : 0.0, periodMsMax_);
    periodFrames_ = 0;
    periodMsSum_ = periodMsMax_ = 0.0;
    return figures;
  }

  std::string StatsLine(double dt, double wallSeconds, bool drawing) const {
    std::string line = fmt::format(
        "stats frames={} sim_s={:.3f} wall_s={:.3f} frame_ms_p50={:.3f} frame_ms_p99={:.3f} "
        "frame_ms_max={:.3f}",
        frameMs_.count(), static_cast<double>(frameMs_.count()) * dt, wallSeconds,
        frameMs_.Percentile(0.5), frameMs_.Percentile(0.99), frameMs_.max());
    if (drawing) {
      line += fmt::format(" draw_calls_p50={:.0f} draw_calls_max={:.0f} triangles_p50={:.0f} "
                          "triangles_max={:.0f}",
                          drawCalls_.Percentile(0.5), drawCalls_.max(), triangles_.Percentile(0.5),
                          triangles_.max());
    }
    return line;
  }

 private:
  ValueHistogram frameMs_{kFrameMsQuantum, kHistogramBits};
  ValueHistogram drawCalls_{1.0, kHistogramBits};
  ValueHistogram triangles_{1.0, kHistogramBits};
  long long periodFrames_ = 0;
  double periodMsSum_ = 0.0, periodMsMax_ = 0.0;
};

}  // namespace

int RunHeadless(const CommandLine& options, EngineOptions engineOptions) {
  engineOptions.headless = true;
  engineOptions.logSink = [](std::string_view line) { Print(fmt::format("log {}", line)); };
  std::unique_ptr<SdlPlatform> platform;  // outlives the engine: its renderer needs the context
  if (options.render) {
    std::string error;
    platform = OpenRenderWindow(options.windowSize.value_or(kDefaultWindowSize), error);
    if (!platform) {
      std::fprintf(stderr, "--render: no window to draw in (%s)\n", error.c_str());
      return 2;
    }
  }
  Engine engine(std::move(engineOptions));
  if (!SetUpRenderer(options, platform.get(), engine)) return 2;
  std::optional<Script> script;
  if (!ReadRunScript(options, engine, platform != nullptr, script)) return 2;

  const std::string scene =
      options.scene.empty() ? engine.options().project.startScene : options.scene;
  if (engine.options().beforeFirstScene) engine.options().beforeFirstScene(engine);
  // --record: the whole run, from its first scene, seeded with --seed (else a seed of its own).
  bool recordWritten = true;
  std::optional<ReplayRecorder> recorder;
  if (!options.record.empty()) {
    recorder.emplace(engine, ReplayRecorder::Span::WholeRun, [&options, &recordWritten](InputJournal&& journal) {
      std::string error;
      recordWritten = WriteReplayFile(options.record, journal, error);
      if (!recordWritten) std::fprintf(stderr, "--record %s\n", error.c_str());
    });
    recorder->StartRun(scene, options.seed ? *options.seed : ClockSeed());
  }
  std::vector<std::string> errors;
  if (!engine.scenes().LoadNow(scene, &errors)) {
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 2;
  }

  if (!options.watch.empty()) engine.WatchReplay(options.watch);

  ScriptExecutor executor(engine, script ? script->file : std::string(), Print);
  const std::vector<ScriptCommand> noCommands;
  const std::vector<ScriptCommand>& commands = script ? script->commands : noCommands;
  std::size_t next = 0;
  constexpr double kEpsilon = 1e-9;

  // Runs every command due by `now`; a quit or an error stops the run.
  int exitCode = 0;
  bool stop = false;
  auto runDue = [&](double now) {
    while (!stop && next < commands.size() && commands[next].time <= now + kEpsilon) {
      const ScriptExecutor::Outcome outcome = executor.Execute(commands[next++]);
      if (outcome == ScriptExecutor::Outcome::Quit) stop = true;
      if (outcome == ScriptExecutor::Outcome::Error) {
        stop = true;
        exitCode = 2;
      }
    }
  };

  const double dt = 1.0 / options.fps;
  const bool limited = options.seconds || options.frames;
  RunFigures figures;
  executor.SetPeriodFigures([&figures] { return figures.TakePeriod(); });
  using Clock = std::chrono::steady_clock;
  const auto wallStart = Clock::now();
  // A replay watched (--watch, or the game asking): the script's input reaches its viewer, and
  // the player's engine runs no frames until the viewer is left.
  std::unique_ptr<WatchSession> watched;
  auto endWatching = [&] {
    ReplayPlayback& playback = watched->viewer().playback();
    const auto& stateHash = playback.engine().options().replay.stateHash;
    Print(fmt::format("watched frame={} hash={:016x}", playback.frame(),
                      stateHash ? stateHash(playback.engine()) : 0));
    watched.reset();
    executor.WatchWith(nullptr, nullptr);
    // Keys pressed before watching were let go in the viewer.
    engine.input().ReleaseAll();
  };
  long long frame = 0;
  for (;; ++frame) {
    const double frameStart = static_cast<double>(frame) * dt;
    if (options.frames && frame >= *options.frames) break;
    if (options.seconds && frameStart >= *options.seconds - kEpsilon) break;
    const auto begin = Clock::now();
    if (watched) {
      // Scrubbing back builds a new playback engine: follow its renderer.
      executor.WatchWith(&watched->viewer().controls(), &watched->viewer().playback().engine().renderer());
    }
    runDue(frameStart);
    if (stop) break;
    if (watched) {
      if (!limited && next >= commands.size()) break;
      watched->viewer().RunFrame(dt);
      if (platform) {
        platform->DiscardEvents();
        platform->FollowDrawableSize(watched->viewer().playback().engine().renderer());
        platform->SwapBuffers();
      }
      if (watched->viewer().leaving()) endWatching();
      continue;
    }
    executor.BeforeFrame();
    if (!limited && next >= commands.size()) break;  // the script has played out
    engine.RunFrame(dt);
    if (platform) {
      platform->DiscardEvents();
      platform->FollowDrawableSize(engine.renderer());
      platform->SwapBuffers();
    }
    if (recorder) recorder->AfterFrame();
    figures.AddFrame(std::chrono::duration<double, std::milli>(Clock::now() - begin).count(),
                     platform ? &engine.renderer() : nullptr);
    if (engine.quitRequested()) break;
    if (std::optional<std::filesystem::path> file = engine.TakeWatchRequest()) {
      watched = WatchSession::Open(engine, *file, platform ? WindowRendererSetUp(*platform) : nullptr);
    }
  }
  if (watched) endWatching();
  // Commands due exactly at the end of a limited run still run.
  if (!stop && limited) runDue(static_cast<double>(frame) * dt);
  if (!stop && next < commands.size()) {
    std::fprintf(stderr, "%s: %zu command(s) after the end of the run did not run\n",
                 script->file.c_str(), commands.size() - next);
  }
  if (recorder) {
    recorder->Finish();
    if (!recordWritten && exitCode == 0) exitCode = 2;
  }
  const double wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
  if (options.stats) Print(figures.StatsLine(dt, wallSeconds, platform != nullptr));
  std::fflush(stdout);
  return exitCode;
}

}  // namespace engine
