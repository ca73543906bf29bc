#include "engine/app/SdlGamepads.h"

#include <SDL.h>
#include <fmt/format.h>

#include "engine/app/WindowPlacement.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {

std::filesystem::path SdlGamepads::PlayerMappingsFile(std::string_view program) {
  return UserConfigFile(program, "gamecontrollerdb.txt");
}

SdlGamepads::SdlGamepads(std::filesystem::path mappingsFile) : mappingsFile_(std::move(mappingsFile)) {}

SdlGamepads::~SdlGamepads() { CloseAll(); }

void SdlGamepads::CloseAll() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
  pads_.clear();
}

void SdlGamepads::LoadMappings(const Log& log) {
  std::error_code ec;
  if (mappingsFile_.empty() || !std::filesystem::is_regular_file(mappingsFile_, ec)) return;
  const int added = SDL_GameControllerAddMappingsFromFile(mappingsFile_.string().c_str());
  if (added < 0) {
    log.Warning(fmt::format("gamepad mappings in {} could not be read: {}", mappingsFile_.string(),
                            SDL_GetError()));
  } else {
    log.Write(fmt::format("gamepad mappings: {} from {}", added, mappingsFile_.string()));
  }
}

bool SdlGamepads::HandleEvent(const SDL_Event& event, Input& input, const Log& log) {
  switch (event.type) {
    // SDL announces every joystick; only those it has a mapping for come again as controllers.
    // Both are handled so that an unmapped pad is reported, and a pad mapped after it was
    // plugged in still opens.
    case SDL_JOYDEVICEADDED:
    case SDL_CONTROLLERDEVICEADDED:
      Open(event.type == SDL_JOYDEVICEADDED ? event.jdevice.which : event.cdevice.which, input, log);
      return true;
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMOVED: {
      const std::int32_t id = event.type == SDL_JOYDEVICEREMOVED ? event.jdevice.which : event.cdevice.which;
      unmapped_.erase(id);
      Close(id, input, log);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      Button(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN, input);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (pads_.count(event.caxis.which)) {
        axes_.SetAxis(event.caxis.which, event.caxis.axis, event.caxis.value);
      }
      return true;
    default:
      return false;
  }
}

void SdlGamepads::Open(int deviceIndex, Input& input, const Log& log) {
  const std::int32_t id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || pads_.count(id)) return;
  if (!SDL_IsGameController(deviceIndex)) {
    if (!unmapped_.insert(id).second) return;
    const char* name = SDL_JoystickNameForIndex(deviceIndex);
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof guid);
    log.Write(fmt::format("gamepad '{}' ({}) has no mapping; add a line for it to {} or to "
                          "SDL_GAMECONTROLLERCONFIG",
                          name ? name : "?", guid, mappingsFile_.string()));
    return;
  }
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    log.Warning(fmt::format("gamepad could not be opened: {}", SDL_GetError()));
    return;
  }
  unmapped_.erase(id);
  pads_[id].controller = controller;
  input.Queue(InputEvent::PadConnection(id, true));
  // A pad plugged in with a stick pushed or a button down reports no motion until it changes:
  // start from what it holds now.
  for (int a = 0; a < static_cast<int>(PadAxis::Count); ++a) {
    axes_.SetAxis(id, a, SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(a)));
  }
  for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
    if (SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b))) {
      Button(id, b, true, input);
    }
  }
  const char* name = SDL_GameControllerName(controller);
  log.Write(fmt::format("gamepad connected: {}", name ? name : "unnamed"));
}

void SdlGamepads::Close(std::int32_t instance, Input& input, const Log& log) {
  auto it = pads_.find(instance);
  if (it == pads_.end()) return;
  // Buttons held on the pad that went away are let go, unless another pad still holds them.
  for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
    if (it->second.heldButtons & (1u << b)) Button(instance, b, false, input);
  }
  SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second.controller));
  pads_.erase(it);
  axes_.Remove(instance);
  input.Queue(InputEvent::PadConnection(instance, false));
  log.Write("gamepad disconnected");
}

bool SdlGamepads::HeldByAnyPad(int button) const {
  for (const auto& [id, pad] : pads_) {
    if (pad.heldButtons & (1u << button)) return true;
  }
  return false;
}

void SdlGamepads::Button(std::int32_t instance, int button, bool down, Input& input) {
  auto it = pads_.find(instance);
  const KeyCodeValue key = KeyForPadButton(button);
  if (it == pads_.end() || !key) return;
  const std::uint32_t bit = 1u << button;
  const bool wasHeld = HeldByAnyPad(button);
  if (down) {
    it->second.heldButtons |= bit;
  } else {
    it->second.heldButtons &= ~bit;
  }
  const bool held = HeldByAnyPad(button);
  // The engine's key goes down with the first pad to press it and up with the last to let go.
  if (held && !wasHeld) input.Queue(InputEvent::KeyDown(key));
  if (!held && wasHeld) input.Queue(InputEvent::KeyUp(key));
}

}  // namespace engine
