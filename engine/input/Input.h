#pragma once
// Device-independent input. Devices (the SDL platform) and scripted runs feed the same journal
// of events with `Queue`; at the start of each frame `BeginFrame` applies the events queued
// since the last frame, so that behaviours see stable held / went-down / went-up states, named
// axes, touches and the frame's GUI key events.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/GuiEvent.h"
#include "engine/core/Maths.h"
#include "engine/input/Axes.h"
#include "engine/input/KeyCodes.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};       // pixels from the bottom-left
  Vec2 deltaPosition{0.0f};  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
  enum class Type {
    KeyDown, KeyUp, AxisAnalog, AxisHold, AxisRelease, TouchDown, TouchMove, TouchUp, Focus,
    MouseMove, Scroll, PadConnected, PadDisconnected, Resize
  };
  Type type = Type::KeyDown;
  KeyCodeValue key = Key::None;
  bool repeat = false;  // platform key repeat: reaches the GUI, not the key state
  std::string axis;
  float value = 0.0f;
  int fingerId = 0;
  Vec2 position{0.0f};
  bool focused = true;
  int pad = 0;  // the device's id, for pad connections

  static InputEvent KeyDown(KeyCodeValue key, bool repeat = false);
  static InputEvent KeyUp(KeyCodeValue key);
  static InputEvent Analog(std::string axis, float value);
  static InputEvent Hold(std::string axis, float value);
  static InputEvent Release(std::string axis);
  static InputEvent TouchDown(int fingerId, Vec2 position);
  static InputEvent TouchMove(int fingerId, Vec2 position);
  static InputEvent TouchUp(int fingerId, Vec2 position);
  static InputEvent FocusChange(bool focused);
  // The mouse pointer moved to `position` (pixels from the bottom-left). Its buttons are the
  // keys Mouse0 (left), Mouse1 (right), Mouse2 (middle).
  static InputEvent MouseMove(Vec2 position);
  // Wheel or touchpad scrolling, in steps.
  static InputEvent Scroll(Vec2 delta);
  // A gamepad came or went (hot-plugging); `pad` names it for as long as it stays connected.
  static InputEvent PadConnection(int pad, bool connected);
  // The window's drawable area became `size` pixels (in `position`): the screen follows it.
  static InputEvent Resize(Vec2 size);
};

class InputJournal;

struct PadChange {
  int pad = 0;
  bool connected = true;
};

class Input {
 public:
  Input();

  AxisSet& axes() { return axes_; }
  const AxisSet& axes() const { return axes_; }

  // --- Feeding ------------------------------------------------------------------------------
  void Queue(InputEvent event);
  // While set, every queued event and every frame's time step is also written into `journal`
  // (nullptr stops it). The journal must outlive the recording.
  void SetJournal(InputJournal* journal) { journal_ = journal; }
  InputJournal* journal() const { return journal_; }
  // Applies the queued events and advances axis smoothing by `unscaledDt`. A key pressed again
  // after going down in this frame starts the next frame instead (with every event behind it),
  // so that each press of a fast burst is its own went-down.
  void BeginFrame(float unscaledDt);
  // Forgets every held key, axis and touch (the window lost focus): each held key gets its
  // went-up in the next frame, so nothing stays stuck.
  void ReleaseAll();

  // What input carries from frame to frame: held keys, axes, touches, the pointer, the pads. A
  // recording starts from it, so a key held or a stick pushed when a game starts is held and
  // pushed in its replay too.
  struct State {
    std::vector<KeyCodeValue> held;  // sorted
    std::vector<AxisSet::State> axes;
    std::vector<Touch> touches;
    Vec2 mousePosition{0.0f};
    bool mousePresent = false;
    std::vector<int> pads;  // sorted
    std::vector<InputEvent> pending;  // queued and not yet applied (a burst's later presses)
  };
  State state() const;
  void Restore(const State& state);

  // --- Queries --------------------------------------------------------------------------------
  bool GetKey(KeyCodeValue key) const { return held_.count(key) != 0; }
  bool GetKeyDown(KeyCodeValue key) const { return wentDown_.count(key) != 0; }
  bool GetKeyUp(KeyCodeValue key) const { return wentUp_.count(key) != 0; }
  // By engine key name ("f9", "Space"); an unknown name reads false.
  bool GetKey(std::string_view name) const;
  bool GetKeyDown(std::string_view name) const;
  bool GetKeyUp(std::string_view name) const;
  bool anyKey() const { return !held_.empty(); }
  bool anyKeyDown() const { return !wentDown_.empty(); }

  float GetAxis(std::string_view name) const { return axes_.Get(name); }
  float GetAxisRaw(std::string_view name) const { return axes_.GetRaw(name); }

  // Where the mouse pointer is (pixels from the bottom-left), and whether one was seen at all.
  Vec2 mousePosition() const { return mousePosition_; }
  bool mousePresent() const { return mousePresent_; }
  // This frame's scrolling.
  Vec2 scrollDelta() const { return scrollDelta_; }

  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }

  // This frame's key events in the order they happened, as GUI events.
  const std::vector<GuiEvent>& guiEvents() const { return guiEvents_; }
  // Focus changes that arrived with this frame's events (true: gained).
  const std::vector<bool>& focusChanges() const { return focusChanges_; }
  // Gamepads connected now, and the connections and disconnections of this frame in order.
  int padCount() const { return static_cast<int>(pads_.size()); }
  const std::vector<PadChange>& padChanges() const { return padChanges_; }
  // The drawable sizes that arrived with this frame's events, in order (the last one holds).
  const std::vector<Vec2>& resizes() const { return resizes_; }

 private:
  void Apply(const InputEvent& e);

  AxisSet axes_;
  std::vector<InputEvent> queue_;
  std::unordered_set<KeyCodeValue> held_, wentDown_, wentUp_;
  std::vector<Touch> touches_;
  Vec2 mousePosition_{0.0f};
  Vec2 scrollDelta_{0.0f};
  bool mousePresent_ = false;
  std::vector<GuiEvent> guiEvents_;
  std::vector<bool> focusChanges_;
  std::unordered_set<int> pads_;
  std::vector<PadChange> padChanges_;
  std::vector<Vec2> resizes_;
  InputJournal* journal_ = nullptr;
};

}  // namespace engine
