#pragma once
// The settings both of our own advertising services share, as the menu scene (or the runner's
// `set`) gives them, and their check: loading takes loadTime seconds and fails with the chance
// failureRate; a video runs videoLength seconds, and may be skipped after skipAfter seconds
// when skipAllowed.

#include <string>

namespace engine {
class Component;
}

namespace game {

struct LocalVideoSettings {
  float loadTime = 2.0f;
  float failureRate = 0.0f;
  bool skipAllowed = true;
  float videoLength = 15.0f;
  float skipAfter = 5.0f;
};

// Empty when every value is usable; otherwise what is wrong, naming the setting.
std::string CheckVideoSettings(const LocalVideoSettings& s);

}  // namespace game
