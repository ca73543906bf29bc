#pragma once
// SDL's virtual joysticks as plugged-in gamepads: SDL's game-controller subsystem started with
// no window (the dummy video driver), pads plugged and unplugged at will, their sticks and
// buttons moved, and SDL's events handed to the engine's SdlGamepads as a windowed run does.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/app/SdlGamepads.h"

struct _SDL_Joystick;

namespace engine {
class Input;
class Log;
}  // namespace engine

namespace testing_support {

class VirtualPads {
 public:
  // Starts SDL (game controllers only) and reads `mappingsFile` as the player's file.
  explicit VirtualPads(std::filesystem::path mappingsFile = {});
  ~VirtualPads();
  VirtualPads(const VirtualPads&) = delete;
  VirtualPads& operator=(const VirtualPads&) = delete;

  bool started() const { return started_; }
  const std::string& error() const { return error_; }

  // Plugs in a pad: `mapped` gives SDL's own virtual-controller layout (SDL maps it itself);
  // otherwise a plain joystick with the name, vendor and product given, which only a mapping
  // turns into a gamepad. Returns the pad's instance id (negative on failure).
  std::int32_t PlugController();
  std::int32_t PlugJoystick(const std::string& name, std::uint16_t vendor, std::uint16_t product);
  void Unplug(std::int32_t pad);
  // The GUID string SDL gives a plugged-in pad, for writing a mapping line.
  std::string Guid(std::int32_t pad) const;

  // Joystick axis and button numbers: for PlugController they are the SDL game-controller
  // axis and button numbers (its layout maps a0 -> leftx and so on, b0 -> a ...).
  void SetAxis(std::int32_t pad, int axis, std::int16_t value);
  void SetButton(std::int32_t pad, int button, bool down);

  // Hands every pending SDL event to the gamepads and publishes the axes, as a windowed run
  // does once a frame before the engine's frame.
  void Pump(engine::Input& input, const engine::Log& log);

  engine::SdlGamepads& gamepads() { return *gamepads_; }

 private:
  int DeviceIndex(std::int32_t pad) const;
  std::int32_t Attach(int deviceIndex);

  bool started_ = false;
  std::string error_;
  std::unique_ptr<engine::SdlGamepads> gamepads_;
  std::map<std::int32_t, _SDL_Joystick*> sticks_;  // our own handles, to move the controls
  bool mappingsLoaded_ = false;
};

}  // namespace testing_support
