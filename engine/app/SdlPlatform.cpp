/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into engine input events.
 * Open does the steps that can fail first and builds the object only once window and context
 * exist, so the other methods use window_ unchecked. Each PumpEvents call drains the queue: the
 * gamepads are offered every event first, HandleEvent translates the rest, and changed stick axes
 * follow at the end. Mouse and touch positions become drawable pixels counted from the bottom
 * left. The mode switches and the resize events share mode_ and windowedSize_, which lets the
 * windowed size survive full screen.
 */
#include "engine/app/SdlPlatform.h"

#include <cstdlib>

#ifdef DRONE_SANITIZE_BUILD
#include <dlfcn.h>
#endif

#include <SDL.h>
#include <fmt/format.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#elif defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "engine/app/Engine.h"
#include "engine/app/SdlKeys.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Judges by environment variables alone, so it works before SDL is started. A variable that is set
// but empty counts as unset.
bool HasDisplay() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  if (requested && *requested) return true;  // a driver chosen on purpose (offscreen, say)
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

bool TouchFirstPlatform() {
#if defined(__EMSCRIPTEN__)
  return EM_ASM_INT({ return window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0; }) != 0;
#elif defined(__ANDROID__) || (defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
  return true;
#else
  return false;
#endif
}

// Names match exactly, lower case only; anything else gives nullopt, so the caller decides what an
// unknown name means.
std::optional<VsyncMode> VsyncModeFromName(std::string_view name) {
  if (name == "on") return VsyncMode::On;
  if (name == "off") return VsyncMode::Off;
  if (name == "adaptive") return VsyncMode::Adaptive;
  return std::nullopt;
}

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const WindowOptions& options, std::string& error) {
  // Tested before SDL_Init, so there is nothing to undo on this return.
  if (!HasDisplay()) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
#ifdef DRONE_SANITIZE_BUILD
  // RTLD_NODELETE keeps the driver mapped after SDL lets go of it, so the leak check at exit can
  // still resolve addresses inside it. A library that is not there only makes dlopen return null,
  // which is ignored.
  dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  // The offscreen driver's EGL, for the same reason: a program that closes its window before it
  // draws (a window test) has it unloaded before the leak check.
  dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
#endif
  // Sound goes through OpenAL, not SDL; without this SDL probes ALSA and complains.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  // Touches arrive as touches only; mouse events stay the mouse's.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
#ifdef __EMSCRIPTEN__
  // WebGL 2, which is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  // SDL reads these attributes, like the version and profile above, while creating the window and
  // context; set after SDL_CreateWindow they would come too late.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  // The argument of value_or is evaluated even when options.size is given, so the display is
  // queried either way. That query needs the video subsystem SDL_Init has just started.
  const WindowSize size = options.size.value_or(ChooseWindowSize(DisplayUsableSize(), options.remembered));
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
  // From here each failure copies SDL's error text first, then releases what was made in reverse
  // order, because the cleanup calls may change that text.
  if (!window) {
    error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  // Creating the context also makes it current, which the swap interval set by SetVsync below
  // depends on.
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    error = fmt::format("no OpenGL 3.3 context: {}", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  // Multiplied as size_t so that a large icon does not overflow int: a 64 pixel icon needs 64 * 64
  // * 4 = 16384 bytes. A buffer of any other length is skipped without an error and the window
  // keeps its default icon.
  const std::size_t iconBytes = static_cast<std::size_t>(options.iconSize) * static_cast<std::size_t>(options.iconSize) * 4;
  if (options.iconSize > 0 && options.iconRgba.size() == iconBytes) {
    // SDL copies the pixels; the surface only borrows them for the call.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(options.iconRgba.data()),
                                                           options.iconSize, options.iconSize, 32,
                                                           options.iconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
      SDL_SetWindowIcon(window, icon);
      SDL_FreeSurface(icon);
    }
  }
  // The constructor is private, so std::make_unique cannot reach it. Once both handles are stored,
  // the destructor releases them.
  std::unique_ptr<SdlPlatform> platform(new SdlPlatform());
  platform->window_ = window;
  if (!options.programName.empty()) {
    platform->pads_.SetMappingsFile(SdlGamepads::PlayerMappingsFile(options.programName));
  }
  platform->context_ = context;
  // Must be set before SetWindowMode below, which in windowed mode resizes the window to
  // windowedSize_; the default size would otherwise replace the chosen one.
  platform->windowedSize_ = size;
  platform->queuedSize_ = platform->drawableSize();  // the renderer starts at this size
  platform->SetVsync(options.vsync);
  platform->SetWindowMode(options.mode);
  return platform;
}

// The pads are closed here because pads_ is destroyed only after this body, when SDL_Quit has
// already run. The context goes before the window it draws into.
SdlPlatform::~SdlPlatform() {
  pads_.CloseAll();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

std::string SdlPlatform::videoDriver() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver ? driver : "";
}

// vsync_ keeps the mode asked for, even if the driver refuses it. Interval -1 is SDL's adaptive
// vsync; where it is not supported the call fails and plain vsync (interval 1) is used.
void SdlPlatform::SetVsync(VsyncMode mode) {
  vsync_ = mode;
  int interval = mode == VsyncMode::Off ? 0 : 1;
  if (mode == VsyncMode::Adaptive && SDL_GL_SetSwapInterval(-1) == 0) return;
  SDL_GL_SetSwapInterval(interval);
}

WindowSize SdlPlatform::DisplayUsableSize() {
  SDL_Rect area{};
  // The full bounds are asked for only when the usable ones, which leave out task bars and docks,
  // cannot be had.
  if (SDL_GetDisplayUsableBounds(0, &area) != 0 && SDL_GetDisplayBounds(0, &area) != 0) return {};
  return {area.w, area.h};
}

void SdlPlatform::SetWindowMode(WindowMode mode) {
  // Saved only on leaving windowed mode. Going from an 800 x 600 window to borderless and on to
  // fullscreen keeps 800 x 600, since the second switch no longer starts from Windowed.
  if (mode_ == WindowMode::Windowed && mode != WindowMode::Windowed) windowedSize_ = windowSize();
  mode_ = mode;
  Uint32 flag = 0;
  if (mode == WindowMode::Fullscreen) {
    // Real full screen at the desktop's own resolution: no mode switch, the picture stays sharp.
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &desktop) == 0) {
      SDL_SetWindowDisplayMode(window_, &desktop);
    }
    flag = SDL_WINDOW_FULLSCREEN;
  }
  // Windowed leaves the flag at 0, which tells SDL to leave full screen.
  if (mode == WindowMode::Borderless) flag = SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, flag);
  if (mode == WindowMode::Windowed) {
    // Without a window manager the window keeps its full-screen size: give it back its own.
    SDL_SetWindowSize(window_, windowedSize_.width, windowedSize_.height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

WindowSize SdlPlatform::windowSize() const {
  WindowSize size;
  SDL_GetWindowSize(window_, &size.width, &size.height);
  return size;
}

void SdlPlatform::FollowDrawableSize(Renderer& renderer) const {
  const Vec2 drawable = drawableSize();
  // A drawable without area is passed over, so the renderer keeps its last usable size.
  if (drawable.x >= 1.0f && drawable.y >= 1.0f && drawable != renderer.screenSize()) {
    renderer.SetScreenSize(drawable);
  }
}

void SdlPlatform::CycleWindowMode() {
  switch (mode_) {
    case WindowMode::Windowed: SetWindowMode(WindowMode::Borderless); break;
    case WindowMode::Borderless: SetWindowMode(WindowMode::Fullscreen); break;
    case WindowMode::Fullscreen: SetWindowMode(WindowMode::Windowed); break;
  }
}

Vec2 SdlPlatform::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return Vec2(static_cast<float>(w), static_cast<float>(h));
}

void SdlPlatform::SwapBuffers() { SDL_GL_SwapWindow(window_); }

// Pumping first collects what the system still holds into SDL's queue; flushing alone would let
// those events turn up later. A close request is dropped too, so quit_ stays as it was.
void SdlPlatform::DiscardEvents() {
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Window coordinates and drawable pixels differ on high-density displays. With an 800 x 600 window
// and a 1600 x 1200 drawable both scales are 2, so (100, 50) becomes (200, 1200 - 100) = (200,
// 1100). The lower limit of 1 prevents a division by zero.
Vec2 SdlPlatform::ToScreen(float windowX, float windowY) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Vec2 drawable = drawableSize();
  const float sx = drawable.x / static_cast<float>(std::max(ww, 1));
  const float sy = drawable.y / static_cast<float>(std::max(wh, 1));
  // SDL counts from the top; the engine's screen from the bottom.
  return Vec2(windowX * sx, drawable.y - windowY * sy);
}

// Maps SDL's 64-bit finger ids to small numbers given out in order of appearance. A finger keeps
// its number until it lifts; numbers are not reused, so the next touch gets a new one.
int SdlPlatform::FingerId(std::int64_t sdlFinger) {
  auto it = fingers_.find(sdlFinger);
  if (it != fingers_.end()) return it->second;
  const int id = nextFinger_++;
  fingers_[sdlFinger] = id;
  return id;
}

bool SdlPlatform::PumpEvents(Engine& engine) {
  // Done on the first pump because the log comes from the engine, and before polling so that pads
  // announced in the queue already find their mappings.
  if (!mappingsLoaded_) {
    mappingsLoaded_ = true;
    pads_.LoadMappings(engine.log());
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event, engine);
  pads_.Publish(engine.input());
  QueueDrawableSize(engine.input());
  return !quit_;
}

// Runs both on a size event and at the end of the engine's pump; queuedSize_ keeps one change from
// being queued twice.
void SdlPlatform::QueueDrawableSize(Input& input) {
  const Vec2 drawable = drawableSize();
  if (drawable.x >= 1.0f && drawable.y >= 1.0f && drawable != queuedSize_) {
    input.Queue(InputEvent::Resize(drawable));
    queuedSize_ = drawable;
  }
}

bool SdlPlatform::PumpEvents(Input& controls, Log& log) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event, controls, log, nullptr);
  pads_.Publish(controls);
  return !quit_;
}

void SdlPlatform::HandleEvent(const SDL_Event& event, Engine& engine) {
  HandleEvent(event, engine.input(), engine.log(), &engine);
}

void SdlPlatform::HandleEvent(const SDL_Event& event, Input& input, Log& log, Engine* engine) {
  if (pads_.HandleEvent(event, input, log)) return;
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keycode sym = event.key.keysym.sym;
      const bool down = event.type == SDL_KEYDOWN;
      // Key repeats are left out, or holding F11 would run through the modes. The key is still
      // queued for the engine below.
      if (down && !event.key.repeat &&
          (sym == SDLK_F11 || (sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)))) {
        CycleWindowMode();
      }
      if (KeyCodeValue key = KeyFromSdl(sym)) {
        input.Queue(down ? InputEvent::KeyDown(key, event.key.repeat != 0) : InputEvent::KeyUp(key));
      }
      break;
    }
    case SDL_MOUSEMOTION:
      // Mouse events SDL derives from a touch are ignored, as the finger events already report it.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      input.Queue(InputEvent::MouseMove(ToScreen(static_cast<float>(event.motion.x),
                                                 static_cast<float>(event.motion.y))));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      // SDL numbers left, middle and right 1, 2 and 3, while the offsets from Key::Mouse0 are left
      // 0, right 1, middle 2. Other buttons give -1 and are dropped.
      const int button = event.button.button == SDL_BUTTON_LEFT     ? 0
                         : event.button.button == SDL_BUTTON_RIGHT  ? 1
                         : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                    : -1;
      if (button < 0) break;
      // The position goes in ahead of the button, so a click counts where it happened even without
      // a motion event before it.
      input.Queue(InputEvent::MouseMove(ToScreen(static_cast<float>(event.button.x),
                                                 static_cast<float>(event.button.y))));
      const KeyCodeValue key = Key::Mouse0 + button;
      input.Queue(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::KeyDown(key) : InputEvent::KeyUp(key));
      break;
    }
    case SDL_MOUSEWHEEL:
      input.Queue(InputEvent::Scroll(Vec2(static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y))));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Vec2 drawable = drawableSize();
      // Finger positions are fractions of the window from the top left, so they scale straight to
      // the drawable without ToScreen. On 1000 x 500, (0.25, 0.2) becomes (250, 400).
      const Vec2 at(event.tfinger.x * drawable.x, (1.0f - event.tfinger.y) * drawable.y);
      const int id = FingerId(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        input.Queue(InputEvent::TouchDown(id, at));
      } else if (event.type == SDL_FINGERMOTION) {
        input.Queue(InputEvent::TouchMove(id, at));
      } else {
        input.Queue(InputEvent::TouchUp(id, at));
        fingers_.erase(event.tfinger.fingerId);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
          const bool focused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          if (engine) {
            engine->SetFocus(focused);
          } else {
            input.Queue(InputEvent::FocusChange(focused));
          }
          break;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // mode_ is the mode asked for, the flag is what SDL reports; requiring both keeps a
          // full-screen size out of windowedSize_. SDL_WINDOW_FULLSCREEN_DESKTOP includes this
          // bit, so the test covers borderless too.
          if (mode_ == WindowMode::Windowed && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) {
            windowedSize_ = windowSize();
          }
          QueueDrawableSize(input);
          break;
        default: break;
      }
      break;
    default:
      break;
  }
}

}  // namespace engine
