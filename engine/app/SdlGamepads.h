#pragma once
// Gamepads from SDL: hot-plugging, the player's mapping file, buttons held across several pads,
// and stick and trigger readings handed to GamepadAxes. Needs only SDL's game-controller
// subsystem (no window), so tests drive it with SDL's virtual joysticks.

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "engine/app/GamepadInput.h"

union SDL_Event;

namespace engine {

class Input;
class Log;

class SdlGamepads {
 public:
  // Where players put extra mappings (SDL's game-controller database format).
  static std::filesystem::path PlayerMappingsFile(std::string_view program);

  explicit SdlGamepads(std::filesystem::path mappingsFile = {});
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  void SetMappingsFile(std::filesystem::path file) { mappingsFile_ = std::move(file); }
  // Closes every pad (before SDL shuts down); no events are queued.
  void CloseAll();
  // Adds the mappings of the player's file, when there is one; a broken file is logged.
  void LoadMappings(const Log& log);
  // Takes a device event (added, removed, button, axis); false for any other event.
  bool HandleEvent(const SDL_Event& event, Input& input, const Log& log);
  // Queues the named axes that changed since the last call.
  void Publish(Input& input) { axes_.Publish(input); }

  int count() const { return static_cast<int>(pads_.size()); }
  const GamepadAxes& axes() const { return axes_; }
  const std::filesystem::path& mappingsFile() const { return mappingsFile_; }

 private:
  struct Pad {
    void* controller = nullptr;  // SDL_GameController*
    std::uint32_t heldButtons = 0;
  };
  void Open(int deviceIndex, Input& input, const Log& log);
  void Close(std::int32_t instance, Input& input, const Log& log);
  void Button(std::int32_t instance, int button, bool down, Input& input);
  bool HeldByAnyPad(int button) const;

  std::filesystem::path mappingsFile_;
  std::map<std::int32_t, Pad> pads_;
  std::set<std::int32_t> unmapped_;  // joysticks already reported as lacking a mapping
  GamepadAxes axes_;
};

}  // namespace engine
