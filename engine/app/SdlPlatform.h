#pragma once
// The SDL2 side of a windowed run: the window and its OpenGL context, window modes and vsync,
// and every device event turned into the engine's input journal (keyboard, mouse, touches,
// gamepads with hot-plugging), focus and resizes.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/SdlGamepads.h"
#include "engine/app/WindowPlacement.h"
#include "engine/core/Maths.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Engine;
class Input;
class Log;
class Renderer;

enum class VsyncMode { On, Off, Adaptive };

std::optional<VsyncMode> VsyncModeFromName(std::string_view name);

struct WindowOptions {
  std::string title = "Drone Game";
  // The windowed size: as given, else the remembered one fitted to the display, else one chosen
  // for the display (ChooseWindowSize).
  std::optional<WindowSize> size;
  std::optional<WindowSize> remembered;
  WindowMode mode = WindowMode::Windowed;
  VsyncMode vsync = VsyncMode::On;
  bool hidden = false;  // headless --render runs draw into a window nobody sees
  // The program whose config folder holds the player's gamepad mappings (none when empty).
  std::string programName;
  // The window's icon, iconSize x iconSize RGBA bytes, top row first; none when empty.
  std::vector<std::uint8_t> iconRgba;
  int iconSize = 0;
};

// Whether this device is played mainly by touch: phones and tablets, and in a browser a screen
// whose main pointer is coarse (a finger).
bool TouchFirstPlatform();

class SdlPlatform {
 public:
  // Opens the window with an OpenGL 3.3 core context made current. Nothing with `error` set
  // when there is no display or no GL.
  static std::unique_ptr<SdlPlatform> Open(const WindowOptions& options, std::string& error);
  ~SdlPlatform();
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // The usable area of the display the window would open on (nothing known: 0 x 0). Needs SDL's
  // video started, so call it on an open platform or through DisplayUsableSize().
  static WindowSize DisplayUsableSize();

  // Moves every pending event into the engine's input, with the drawable size as a resize
  // event when it changed (so that replays see it); false once the window was closed.
  bool PumpEvents(Engine& engine);
  // The same into `controls` only (a replay being watched hears no device): focus changes reach
  // `controls` as events. False once the window was closed.
  bool PumpEvents(Input& controls, Log& log);
  // Headless runs take input from their script only: device events are dropped.
  void DiscardEvents();
  void SwapBuffers();
  // Drawable size in pixels.
  Vec2 drawableSize() const;
  // Gives the renderer the drawable size when it differs. Mode changes without a window manager
  // (and some with one) send no resize event, so this is checked every frame, not only on events.
  void FollowDrawableSize(Renderer& renderer) const;
  // The window's size in screen coordinates.
  WindowSize windowSize() const;
  // What to remember: the last windowed size (kept while full screen) and the mode.
  WindowSettings settings() const { return WindowSettings{windowedSize_, mode_}; }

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
  // `engine` null: focus changes are queued into `input` instead.
  void HandleEvent(const SDL_Event& event, Input& input, Log& log, Engine* engine);
  // Mode changes without a window manager (and some with one) send no resize event, so this is
  // checked every frame, not only on events.
  void QueueDrawableSize(Input& input);
  Vec2 ToScreen(float windowX, float windowY) const;
  int FingerId(std::int64_t sdlFinger);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  WindowMode mode_ = WindowMode::Windowed;
  WindowSize windowedSize_ = kDefaultWindowSize;
  VsyncMode vsync_ = VsyncMode::On;
  SdlGamepads pads_;
  Vec2 queuedSize_{0.0f};
  std::map<std::int64_t, int> fingers_;
  int nextFinger_ = 0;
  bool quit_ = false;
  bool mappingsLoaded_ = false;
};

}  // namespace engine
