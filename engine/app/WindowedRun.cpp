#include "engine/app/WindowedRun.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <filesystem>
#include <string>

#include <SDL.h>

#include "engine/app/LogFile.h"
#include "engine/app/ReplayRecorder.h"
#include "engine/app/WatchSession.h"
#include "engine/app/SdlPlatform.h"
#include "engine/audio/AudioBackends.h"
#include "engine/render/GlRendererFactory.h"

#ifdef __EMSCRIPTEN__
#include "engine/app/BrowserLoop.h"
#endif

namespace engine {
namespace {

#ifndef __EMSCRIPTEN__
// One frame of watching; false once the viewer is left (or the window closed). The browser's
// loop does not watch replays yet.
bool WatchFrame(WatchSession& watched, SdlPlatform& platform, double seconds, bool& windowOpen) {
  ReplayViewer& viewer = watched.viewer();
  Engine& playback = viewer.playback().engine();
  windowOpen = platform.PumpEvents(viewer.controls(), playback.log());
  platform.FollowDrawableSize(playback.renderer());
  viewer.RunFrame(seconds);
  platform.SwapBuffers();
  return windowOpen && !viewer.leaving();
}
#endif

}  // namespace

int RunWindowed(const CommandLine& options, EngineOptions engineOptions, const ProgramInfo& program) {
  // The size and mode the window was last left in, unless the command line says otherwise.
  const std::filesystem::path settingsFile = UserConfigFile(program.name, "window.toml");
  std::string problem;
  const std::optional<WindowSettings> remembered =
      settingsFile.empty() ? std::nullopt : ReadWindowSettings(settingsFile, problem);
  if (!problem.empty()) std::fprintf(stderr, "%s (the window opens at a size of its own)\n", problem.c_str());
  WindowOptions window;
  window.size = options.windowSize;
  if (remembered) window.remembered = remembered->size;
  window.mode = options.windowModeGiven || !remembered
                    ? WindowModeFromName(options.windowMode).value_or(WindowMode::Windowed)
                    : remembered->mode;
  window.vsync = VsyncModeFromName(options.vsync).value_or(VsyncMode::On);
  window.programName = program.name;
  if (program.drawIcon) {
    window.iconSize = 64;
    window.iconRgba = program.drawIcon(window.iconSize);
  }
  std::string error;
  // Declared first: the renderer inside the engine frees GPU objects while the context lives.
  std::unique_ptr<SdlPlatform> platform = SdlPlatform::Open(window, error);
  if (!platform) {
    std::fprintf(stderr,
                 "%s needs a display to open its window (%s).\n"
                 "Start it from a desktop session, or under Xvfb (xvfb-run scripts/play), or use\n"
                 "--headless for a run without a window.\n",
                 program.name.c_str(), error.c_str());
    return 1;
  }

  engineOptions.headless = false;
  engineOptions.touchFirst = TouchFirstPlatform();
  // Outlives the engine, whose log writes into it to the end. Both on the heap: in a browser
  // they outlive this function.
  auto logFile = std::make_unique<LogFile>(DefaultLogFile(program.name), stderr);
  engineOptions.logSink = logFile->Sink();
#ifdef __EMSCRIPTEN__
  CapBrowserPixelRatio(engineOptions.quality);
#endif
  auto engineOwner = std::make_unique<Engine>(std::move(engineOptions));
  Engine& engine = *engineOwner;
  engine.SetUrlOpener([](std::string_view url) { SDL_OpenURL(std::string(url).c_str()); });
  GlRendererOptions glOptions;
  glOptions.drawableSize = platform->drawableSize();
  glOptions.log = &engine.log();
  std::unique_ptr<Renderer> renderer = CreateGlRenderer(glOptions, error);
  if (!renderer) {
    std::fprintf(stderr, "%s cannot draw with this OpenGL: %s\n", program.name.c_str(), error.c_str());
    return 1;
  }
  engine.SetRenderer(std::move(renderer));
  engine.SetAudio(CreateAudioSystem(engine.log(), AudioBackendChoice::Device()));

  // Every game the program marks is recorded, from its scene's load to its end.
  std::optional<ReplayRecorder> recorder;
  if (engine.options().replay.gameStarts && engine.options().replay.keep) {
    recorder.emplace(engine, ReplayRecorder::Span::Games,
                     [&engine](InputJournal&& journal) { engine.options().replay.keep(engine, std::move(journal)); });
  }

  const std::string scene = options.scene.empty() ? engine.options().project.startScene : options.scene;
  if (engine.options().beforeFirstScene) engine.options().beforeFirstScene(engine);
  std::vector<std::string> errors;
  if (!engine.scenes().LoadNow(scene, &errors)) {
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 2;
  }
  if (!options.watch.empty()) engine.WatchReplay(options.watch);

#ifdef __EMSCRIPTEN__
  RunBrowserLoop(BrowserSession{std::move(logFile), std::move(platform), std::move(engineOwner)});
  return 0;
#else
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  std::unique_ptr<WatchSession> watched;
  bool windowOpen = true;
  while (!engine.quitRequested() && windowOpen) {
    const auto now = Clock::now();
    // Whole microseconds: exact in a double and short in a replay file.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
    last += std::chrono::microseconds(micros);
    if (watched) {
      if (!WatchFrame(*watched, *platform, static_cast<double>(micros) / 1e6, windowOpen)) {
        watched.reset();
        // Keys pressed before watching were let go in the viewer.
        engine.input().ReleaseAll();
      }
      continue;
    }
    if (!(windowOpen = platform->PumpEvents(engine))) break;
    engine.RunFrame(static_cast<double>(micros) / 1e6);
    if (recorder) recorder->AfterFrame();
    platform->SwapBuffers();
    if (std::optional<std::filesystem::path> file = engine.TakeWatchRequest()) {
      watched = WatchSession::Open(engine, *file, WindowRendererSetUp(*platform));
    }
  }
  if (recorder) recorder->Finish();
  if (!settingsFile.empty() && !WriteWindowSettings(settingsFile, platform->settings(), problem)) {
    engine.log().Warning(problem);
  }
  return 0;
#endif
}

}  // namespace engine
