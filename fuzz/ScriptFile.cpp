// Any bytes as a headless-runner script: parsed, or refused with a message; never a crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::ScriptEnvironment environment;
  // Some names exist and some do not, so both paths of the checks are taken.
  environment.axisExists = [](std::string_view axis) { return axis == "Vertical"; };
  environment.sceneExists = [](std::string_view scene) { return scene == "Park"; };
  environment.rendering = size % 2 == 0;
  std::string error;
  engine::ParseScript(text, "fuzz.script", environment, error);
  engine::EscapeScriptText(text);
  return 0;
}
