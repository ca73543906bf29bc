// What SDL's events become on the way into the engine: each event pushed into SDL's queue of a
// real (hidden, offscreen) window, handed over by the platform's PumpEvents, and read back from
// an input journal, which records exactly what reached Input::Queue.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/app/SdlPlatform.h"
#include "engine/input/InputJournal.h"

namespace engine {
namespace {

// Unequal sides make a swapped width and height show up in the expected positions.
constexpr int kWidth = 320, kHeight = 200;

// Turns an event into one line of text, so that a failed comparison prints what arrived and the
// expectations can be plain strings.
std::string Describe(const InputEvent& e) {
  using T = InputEvent::Type;
  // The g format drops trailing zeros, so 150.0 reads '150'. Touches, mouse moves, scrolls and
  // resizes all carry their pair of numbers in position; for a resize it is the new width and
  // height.
  const std::string at = fmt::format("{:g},{:g}", e.position.x, e.position.y);
  switch (e.type) {
    case T::KeyDown: return fmt::format("KeyDown {}{}", KeyName(e.key), e.repeat ? " repeat" : "");
    case T::KeyUp: return fmt::format("KeyUp {}", KeyName(e.key));
    case T::AxisAnalog: return fmt::format("Analog {} {:.2f}", e.axis, e.value);
    case T::AxisHold: return fmt::format("Hold {} {:.2f}", e.axis, e.value);
    case T::AxisRelease: return fmt::format("Release {}", e.axis);
    case T::TouchDown: return fmt::format("TouchDown {} {}", e.fingerId, at);
    case T::TouchMove: return fmt::format("TouchMove {} {}", e.fingerId, at);
    case T::TouchUp: return fmt::format("TouchUp {} {}", e.fingerId, at);
    case T::Focus: return fmt::format("Focus {}", e.focused ? "gained" : "lost");
    case T::MouseMove: return "MouseMove " + at;
    case T::Scroll: return "Scroll " + at;
    case T::PadConnected: return fmt::format("PadConnected {}", e.pad);
    case T::PadDisconnected: return fmt::format("PadDisconnected {}", e.pad);
    case T::Resize: return "Resize " + at;
  }
  // Reached only by a value outside the cases above. Leaving out a default lets a compiler warn
  // when a new event type is not handled.
  return "?";
}

// Sets up a new window, engine and journal for each test, so keys held or finger ids handed out in
// one test do not reach the next.
class SdlEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the platform opens, because SDL picks its video driver when video starts.
    // The final 1 replaces a value already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions window;
    window.hidden = true;
    window.size = WindowSize{kWidth, kHeight};
    window.vsync = VsyncMode::Off;
    std::string error;
    platform_ = SdlPlatform::Open(window, error);
    // A fatal failure here skips the test body, but TearDown still runs, which is why it checks
    // engine_ first.
    ASSERT_TRUE(platform_) << error;
    EngineOptions options;
    options.headless = true;
    options.memoryPrefs = true;
    options.logSink = [](std::string_view) {};
    for (const char* name : {"Horizontal", "Vertical", "RightHorizontal", "RightVertical", "Right Trigger",
                             "Left Trigger"}) {
      AxisDefinition axis;
      axis.name = name;
      options.project.axes.push_back(axis);
    }
    engine_ = std::make_unique<Engine>(std::move(options));
    // Whatever the window's opening queued (its first size, focus) is not what is tested.
    platform_->PumpEvents(*engine_);
    // Attached after the pump above, so the events of the window's opening are not recorded. The
    // input gets a pointer to the fixture's own journal.
    engine_->input().SetJournal(&journal_);
  }
  void TearDown() override {
    // Detaches the journal before the engine goes; the platform, which was opened first, goes
    // last.
    if (engine_) engine_->input().SetJournal(nullptr);
    engine_.reset();
    platform_.reset();
  }

  // What reached the queue since the last call.
  std::vector<std::string> Pump() {
    // Events pass from SDL through the platform into the input queue, where the journal records
    // them. Clearing the journal afterwards keeps them out of the next call's result.
    platform_->PumpEvents(*engine_);
    std::vector<std::string> out;
    for (const JournalEvent& e : journal_.events) out.push_back(Describe(e.event));
    journal_.events.clear();
    return out;
  }
  // Finds the window through the current GL context, so the platform's context must be current on
  // this thread.
  Uint32 windowId() const { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }

  std::unique_ptr<SdlPlatform> platform_;
  std::unique_ptr<Engine> engine_;
  InputJournal journal_;
};

SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  // The state is kept in step with the type, as it is in a real key event.
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// A motion whose 'which' is SDL_TOUCH_MOUSEID is one SDL made from a touch; the default 0 stands
// for a real mouse.
SDL_Event Motion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Wheel(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.x = x;
  e.wheel.y = y;
  return e;
}

// SDL gives finger positions as fractions of the window, not pixels: 0.25, 0.5 in the 320 by 200
// window is 80 across and 100 up.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// All of a row's events are pushed before a single pump. An empty expected list means the engine
// must drop them.
struct EventCase {
  const char* name;
  std::vector<SDL_Event> events;
  std::vector<std::string> expected;
};

// A button is expected as two events, the move first, so that the pointer is in place when the
// press arrives: a click at 10, 20 gives 'MouseMove 10,180' and then 'KeyDown Mouse0'.
TEST_F(SdlEventTest, EachDeviceEventReachesTheQueueAsTheEnginesEvent) {
  // The screen counts from the bottom: SDL's y = 50 in a 200-pixel window is 150.
  const std::vector<EventCase> cases = {
      {"key down", {Key(SDL_KEYDOWN, SDLK_w)}, {"KeyDown W"}},
      {"key repeat", {Key(SDL_KEYDOWN, SDLK_SPACE, true)}, {"KeyDown Space repeat"}},
      {"key up", {Key(SDL_KEYUP, SDLK_LSHIFT)}, {"KeyUp LeftShift"}},
      {"a key the engine has no name for", {Key(SDL_KEYDOWN, SDLK_AUDIOMUTE)}, {}},
      {"mouse motion", {Motion(100, 50)}, {"MouseMove 100,150"}},
      {"motion a touch made up", {Motion(100, 50, SDL_TOUCH_MOUSEID)}, {}},
      {"left button", {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20)}, {"MouseMove 10,180", "KeyDown Mouse0"}},
      {"right button up", {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 0)}, {"MouseMove 0,200", "KeyUp Mouse1"}},
      {"middle button", {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 5)}, {"MouseMove 5,195", "KeyDown Mouse2"}},
      {"a side button", {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 5, 5)}, {}},
      {"wheel", {Wheel(0, -2)}, {"Scroll 0,-2"}},
      {"a finger's stroke",
       {Finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f), Finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f),
        Finger(SDL_FINGERUP, 77, 0.5f, 0.25f)},
       {"TouchDown 0 80,100", "TouchMove 0 160,150", "TouchUp 0 160,150"}},
      {"two fingers get ids of their own",
       {Finger(SDL_FINGERDOWN, 5, 0.0f, 0.0f), Finger(SDL_FINGERDOWN, 9, 1.0f, 1.0f)},
       {"TouchDown 1 0,200", "TouchDown 2 320,0"}},
  };
  // The rows share one window, so their order matters: the stroke uses finger id 0, and the two
  // later fingers get 1 and 2 because a released id is not handed out again here.
  for (const EventCase& c : cases) {
    // The copy is needed because SDL_PushEvent takes a pointer to a non-const event. It returns 1
    // when queued and 0 when a filter dropped it, so checking for 1 catches both a drop and an
    // error.
    for (SDL_Event e : c.events) ASSERT_EQ(SDL_PushEvent(&e), 1) << c.name << ": " << SDL_GetError();
    EXPECT_EQ(Pump(), c.expected) << c.name;
  }
}

TEST_F(SdlEventTest, FocusChangesReachTheQueue) {
  for (auto [kind, expected] : {std::pair{SDL_WINDOWEVENT_FOCUS_LOST, "Focus lost"},
                                std::pair{SDL_WINDOWEVENT_FOCUS_GAINED, "Focus gained"}}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId();
    e.window.event = static_cast<Uint8>(kind);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_EQ(Pump(), std::vector<std::string>{expected});
  }
}

TEST_F(SdlEventTest, AResizedWindowReachesTheQueueOnceAndTheScreenFollowsInTheFrame) {
  // Nothing is pushed by hand here: resizing the window makes SDL queue the event itself.
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 400, 300);
  EXPECT_EQ(Pump(), std::vector<std::string>{"Resize 400,300"});
  EXPECT_EQ(Pump(), std::vector<std::string>{}) << "the same size again is no event";
  EXPECT_NE(engine_->renderer().screenSize(), Vec2(400.0f, 300.0f)) << "not before the frame";
  // The pump only queues the new size; the renderer takes it over when the frame runs.
  engine_->RunFrame(1.0 / 60.0);
  EXPECT_EQ(engine_->renderer().screenSize(), Vec2(400.0f, 300.0f));
}

TEST_F(SdlEventTest, AGamepadsPlugButtonsAndSticksReachTheQueue) {
  // The hidden window never has the focus, and SDL keeps pad events from unfocused windows.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Attaching returns a device index, used for opening and detaching. The events carry the
  // instance id instead, read below from the opened joystick.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  const SDL_JoystickID id = SDL_JoystickInstanceID(stick);
  EXPECT_EQ(Pump(), std::vector<std::string>{fmt::format("PadConnected {}", id)});

  // SDL applies a virtual button or axis at its next joystick update, so each change is pumped
  // before the next one is made.
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  EXPECT_EQ(Pump(), std::vector<std::string>{"KeyDown JoystickButton0"});
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
  EXPECT_EQ(Pump(), std::vector<std::string>{"KeyUp JoystickButton0"});
  // Up on the stick is SDL's negative y and the engine's +1.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  // -32768 is the end of SDL's range, and the engine's value comes out as a full 1.00.
  EXPECT_EQ(Pump(), std::vector<std::string>{"Analog Vertical 1.00"});

  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  const std::vector<std::string> gone = Pump();
  // Searched for rather than compared as a whole, since the stick was still pushed up and its
  // release may arrive along with the disconnect.
  EXPECT_NE(std::find(gone.begin(), gone.end(), fmt::format("PadDisconnected {}", id)), gone.end());
}

}  // namespace
}  // namespace engine
