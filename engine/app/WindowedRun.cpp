#include "engine/app/WindowedRun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <SDL.h>

#include "engine/app/SdlKeys.h"

namespace engine {

namespace {

bool HasDisplay() {
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  if (requested && *requested) return true;  // the player chose a driver on purpose
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

void NeedsDisplay(const char* detail) {
  std::fprintf(stderr,
               "drone-game needs a display to open its window (%s).\n"
               "Start it from a desktop session, or under Xvfb (xvfb-run scripts/play), or use\n"
               "--headless for a run without a window.\n",
               detail);
}

using ClearColourFn = void (*)(float, float, float, float);
using ClearFn = void (*)(unsigned);
constexpr unsigned kColourBufferBit = 0x00004000;

}  // namespace

int RunWindowed(const CommandLine& options, EngineOptions engineOptions) {
  if (!HasDisplay()) {
    NeedsDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return 1;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    NeedsDisplay(SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* window = SDL_CreateWindow("Drone Game", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!window) {
    NeedsDisplay(SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::fprintf(stderr, "drone-game could not get an OpenGL 3.3 context: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  auto clearColour = reinterpret_cast<ClearColourFn>(SDL_GL_GetProcAddress("glClearColor"));
  auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));

  int exitCode = 0;
  {
    engineOptions.headless = false;
    Engine engine(std::move(engineOptions));
    engine.SetUrlOpener([](std::string_view url) { SDL_OpenURL(std::string(url).c_str()); });
    const std::string scene = options.scene.empty() ? engine.options().project.startScene : options.scene;
    std::vector<std::string> errors;
    if (!engine.scenes().LoadNow(scene, &errors)) {
      for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
      exitCode = 2;
    } else {
      using Clock = std::chrono::steady_clock;
      auto last = Clock::now();
      bool running = true;
      while (running && !engine.quitRequested()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
          switch (event.type) {
            case SDL_QUIT:
              running = false;
              break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
              if (KeyCodeValue key = KeyFromSdl(event.key.keysym.sym)) {
                engine.input().Queue(event.type == SDL_KEYDOWN
                                         ? InputEvent::KeyDown(key, event.key.repeat != 0)
                                         : InputEvent::KeyUp(key));
              }
              break;
            case SDL_WINDOWEVENT:
              if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SetFocus(true);
              if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SetFocus(false);
              break;
            default:
              break;
          }
        }
        const auto now = Clock::now();
        engine.RunFrame(std::chrono::duration<double>(now - last).count());
        last = now;
        if (clearColour && clear) {
          clearColour(0.55f, 0.75f, 0.95f, 1.0f);
          clear(kColourBufferBit);
        }
        SDL_GL_SwapWindow(window);
      }
    }
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return exitCode;
}

}  // namespace engine
