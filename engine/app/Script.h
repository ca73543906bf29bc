#pragma once
// Scripts for the headless runner: a journal of timed input and commands.
//
//   # comment
//   at 0.5 key down Space
//   at 2 axis Vertical 0.75
//   at 2 joystick "Left Joystick" 0 1   (a thumb on it, as touches; 0 0 lets go)
//   at 2 mouse move 640 360             (pixels from the bottom-left)
//   at 2 mouse down left                (left, right or middle; mouse up ...)
//   at 2 touch down 0 100 200           (finger 0..99 at pixels from the bottom-left;
//                                        touch move ..., touch up ...)
//   at 2 pad disconnect 0               (a gamepad 0..15 plugged in or pulled out)
//   at 3 call Drone DroneController.ToggleHover
//   at 3 set Drone position 0 10 0
//   at 3 set Camera rotation 20 45 0   (Euler degrees)
//   at 3 set Drone position Goal       (to another object's world position)
//   at 3 set "Button Hover" active 0
//   at 4 print Drone
//   at 4 print Drone DroneController.isHovering
//   at 5 pref set Credits int 100
//   at 5 prefs
//   at 6 load "Main Menu"
//   at 7 screenshot shots/menu.png   (with --render: the next frame, as a PNG)
//   at 8 usage                       (object count, resident memory, recent frame times)
//   at 9 quit
//
// T is unscaled time in seconds, written in decimal, from 0 to a day; a command runs before the
// first frame that starts at or after T. Names with blanks go in double quotes (\" and \\ escape
// inside them). A leading UTF-8 byte-order mark is skipped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCodes.h"

namespace engine {

class TypeInfo;

struct ScriptCommand {
  enum class Kind {
    KeyDown, KeyUp, Axis, Joystick, Pad, MouseMove, MouseButton, Touch, Call, SetPosition, SetPositionTo, SetRotation, SetActive, SetField,
    Print, PrintField, PrefSet, PrefDelete, PrefClear, Prefs, Load, Screenshot, Usage, Quit
  };
  Kind kind = Kind::Quit;
  double time = 0.0;
  int line = 0;
  std::string object;              // the scene object named by the command
  const TypeInfo* type = nullptr;  // call / field commands
  std::string member;              // operation or field name
  std::vector<Value> args;         // call arguments, field value (as text)
  KeyCodeValue key = 0;
  std::string text;                // axis name, pref key, scene name, other object
  float numbers[3] = {0.0f, 0.0f, 0.0f};
  bool flag = false;               // set active: the value; pref set: true for float; pad: connect;
                                   // mouse button: down
  InputEvent::Type touch = InputEvent::Type::TouchDown;  // touch: down, move or up
  std::int32_t intValue = 0;
};

struct Script {
  std::string file;
  std::vector<ScriptCommand> commands;  // sorted by time, file order within a time
};

struct ScriptEnvironment {
  std::function<bool(std::string_view axis)> axisExists;
  std::function<bool(std::string_view scene)> sceneExists;
  bool rendering = false;  // screenshots need the real renderer (--render)
};

// Gamepads a script may plug in: as many as anyone plugs into one machine.
inline constexpr int kScriptPads = 16;
// Fingers a script may put down at once (ids 0 to 99).
inline constexpr int kScriptFingers = 100;
// Pixel coordinates a script may name, either side of the screen.
inline constexpr float kLargestScriptPixel = 100000.0f;

// A script's times end within a day of simulated time, so that a run without --seconds or
// --frames always ends.
inline constexpr double kLatestScriptTime = 86400.0;
// Far above any script written or recorded, and small enough to read at once.
inline constexpr std::size_t kLargestScriptBytes = 16u << 20;

// Errors are "FILE:LINE: message", with the line's control bytes shown escaped (see
// EscapeScriptText).
std::optional<Script> ParseScript(std::string_view text, const std::string& file,
                                  const ScriptEnvironment& environment, std::string& error);

// `text` with NUL shown as \0 and other control bytes (but tab) as \xHH, so that a message
// quoting a damaged line prints whole and readable.
std::string EscapeScriptText(std::string_view text);

// Splits a line into words, honouring double quotes; false on an unterminated quote.
bool SplitScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error);

}  // namespace engine
