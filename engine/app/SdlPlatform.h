#pragma once
// The SDL2 side of a windowed run: the window and its OpenGL context, window modes and vsync,
// and every device event turned into the engine's input journal (keyboard, mouse, touches,
// gamepads with hot-plugging), focus and resizes.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/GamepadInput.h"
#include "engine/core/Maths.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Engine;

enum class WindowMode { Windowed, Borderless, Fullscreen };
enum class VsyncMode { On, Off, Adaptive };

std::optional<WindowMode> WindowModeFromName(std::string_view name);
std::optional<VsyncMode> VsyncModeFromName(std::string_view name);
std::string_view WindowModeName(WindowMode mode);

struct WindowOptions {
  std::string title = "Drone Game";
  int width = 1280;
  int height = 720;
  WindowMode mode = WindowMode::Windowed;
  VsyncMode vsync = VsyncMode::On;
  bool hidden = false;  // headless --render runs draw into a window nobody sees
};

class SdlPlatform {
 public:
  // Opens the window with an OpenGL 3.3 core context made current. Nothing with `error` set
  // when there is no display or no GL.
  static std::unique_ptr<SdlPlatform> Open(const WindowOptions& options, std::string& error);
  ~SdlPlatform();
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Moves every pending event into the engine's input; false once the window was closed.
  bool PumpEvents(Engine& engine);
  // Headless runs take input from their script only: device events are dropped.
  void DiscardEvents();
  void SwapBuffers();
  // Drawable size in pixels.
  Vec2 drawableSize() const;

  void SetWindowMode(WindowMode mode);
  WindowMode windowMode() const { return mode_; }
  // Windowed -> borderless -> fullscreen -> windowed (F11, or Alt+Enter).
  void CycleWindowMode();
  void SetVsync(VsyncMode mode);
  VsyncMode vsync() const { return vsync_; }

  // SDL's video driver in use ("x11", "wayland", "offscreen").
  std::string videoDriver() const;

 private:
  SdlPlatform() = default;
  void HandleEvent(const SDL_Event& event, Engine& engine);
  void OpenGamepad(int deviceIndex, Engine& engine);
  void CloseGamepad(std::int32_t instance, Engine& engine);
  void LoadMappings(Engine& engine);
  Vec2 ToScreen(float windowX, float windowY) const;
  int FingerId(std::int64_t sdlFinger);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  WindowMode mode_ = WindowMode::Windowed;
  VsyncMode vsync_ = VsyncMode::On;
  std::map<std::int32_t, void*> pads_;  // SDL_GameController* by joystick instance id
  GamepadAxes padAxes_;
  std::map<std::int64_t, int> fingers_;
  int nextFinger_ = 0;
  bool quit_ = false;
  bool mappingsLoaded_ = false;
};

}  // namespace engine
