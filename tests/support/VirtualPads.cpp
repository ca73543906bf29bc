/*
 * Drives SDL's virtual joysticks and feeds the resulting events to the engine's gamepad code.
 * Plugging attaches a device and keeps an open handle under its instance id, which later calls use
 * to move or remove the pad. Control changes reach the engine only through Pump. A failed start
 * leaves the gamepads object null, so started() must be checked before gamepads() is used.
 */
#include "tests/support/VirtualPads.h"

#include <cstdlib>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace testing_support {

VirtualPads::VirtualPads(std::filesystem::path mappingsFile) {
  // Set before SDL_Init, which picks the video driver; the 1 overwrites a value already in the
  // environment.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // Only the virtual pads count: no real device of the machine running the tests joins in.
  SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
  if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) {
    error_ = SDL_GetError();
    return;
  }
  started_ = true;
  gamepads_ = std::make_unique<engine::SdlGamepads>(std::move(mappingsFile));
}

VirtualPads::~VirtualPads() {
  if (!started_) return;
  // The engine's pads close first, then our handles, and SDL_Quit comes last because everything
  // before it still calls SDL.
  gamepads_->CloseAll();
  for (auto& [id, stick] : sticks_) {
    const int index = DeviceIndex(id);
    SDL_JoystickClose(stick);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
  }
  gamepads_.reset();
  SDL_Quit();
}

std::int32_t VirtualPads::Attach(int deviceIndex) {
  // A negative index is the failed attach call's own result, passed straight in by the plug
  // methods, so SDL's error text still describes it.
  if (deviceIndex < 0) {
    error_ = SDL_GetError();
    return -1;
  }
  SDL_Joystick* stick = SDL_JoystickOpen(deviceIndex);
  if (!stick) {
    error_ = SDL_GetError();
    return -1;
  }
  const std::int32_t id = SDL_JoystickInstanceID(stick);
  sticks_[id] = stick;
  return id;
}

std::int32_t VirtualPads::PlugController() {
  return Attach(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0));
}

std::int32_t VirtualPads::PlugJoystick(const std::string& name, std::uint16_t vendor, std::uint16_t product) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
  desc.naxes = 6;
  desc.nbuttons = 15;
  desc.vendor_id = vendor;
  desc.product_id = product;
  desc.name = name.c_str();
  return Attach(SDL_JoystickAttachVirtualEx(&desc));
}

// Device indexes shift as pads come and go while instance ids stay fixed, so the index is looked
// up afresh each time; -1 means the pad is gone.
int VirtualPads::DeviceIndex(std::int32_t pad) const {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == pad) return i;
  }
  return -1;
}

void VirtualPads::Unplug(std::int32_t pad) {
  auto it = sticks_.find(pad);
  if (it == sticks_.end()) return;
  const int index = DeviceIndex(pad);
  SDL_JoystickClose(it->second);
  sticks_.erase(it);
  if (index >= 0) SDL_JoystickDetachVirtual(index);
}

std::string VirtualPads::Guid(std::int32_t pad) const {
  // Room for 32 hex digits and the terminating null.
  char text[33] = {};
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(DeviceIndex(pad)), text, sizeof text);
  return text;
}

void VirtualPads::SetAxis(std::int32_t pad, int axis, std::int16_t value) {
  // An id that is not plugged in is ignored.
  if (auto it = sticks_.find(pad); it != sticks_.end()) SDL_JoystickSetVirtualAxis(it->second, axis, value);
}

void VirtualPads::SetButton(std::int32_t pad, int button, bool down) {
  if (auto it = sticks_.find(pad); it != sticks_.end()) {
    SDL_JoystickSetVirtualButton(it->second, button, down ? SDL_PRESSED : SDL_RELEASED);
  }
}

void VirtualPads::Pump(engine::Input& input, const engine::Log& log) {
  if (!started_) return;
  // Loaded once, on the first call, before any event is handled.
  if (!mappingsLoaded_) {
    mappingsLoaded_ = true;
    gamepads_->LoadMappings(log);
  }
  SDL_Event event;
  SDL_PumpEvents();
  while (SDL_PollEvent(&event)) gamepads_->HandleEvent(event, input, log);
  // Published after the queue is drained, so the input gets the state left by the whole batch.
  gamepads_->Publish(input);
}

}  // namespace testing_support
