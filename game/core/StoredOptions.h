#pragma once
// Reading the player's stored options. The preference file is plain text that players may
// edit, so every option is clamped to the range its control offers when it is read, with a
// log line naming the key; a value that is not a number reads as the option's start value.

#include <string_view>

namespace engine {
class Log;
class PrefStore;
}  // namespace engine

namespace game {

// The field-of-view sliders' range, degrees added to a flight camera's view.
inline constexpr float kFieldOfViewOffsetMin = -20.0f;
inline constexpr float kFieldOfViewOffsetMax = 30.0f;

// `key` read as a float and clamped to [min, max]; `fallback` (clamped too) when not a number.
float ReadStoredFloat(const engine::PrefStore& prefs, const engine::Log& log, std::string_view key,
                      float min, float max, float fallback = 0.0f);
// `key` read as an int and clamped to [min, max].
int ReadStoredInt(const engine::PrefStore& prefs, const engine::Log& log, std::string_view key,
                  int min, int max);

// "CustomFOVChase" or "CustomFOVFPV", within the sliders' range.
float ReadFieldOfViewOffset(const engine::PrefStore& prefs, const engine::Log& log,
                            std::string_view key);
// "MasterVolume", from 0 (silent) to 1 (full).
float ReadMasterVolume(const engine::PrefStore& prefs, const engine::Log& log);
// "GraphicsQuality": a GraphicsQuality number, 0 to 2.
int ReadGraphicsQuality(const engine::PrefStore& prefs, const engine::Log& log);
// "QualityLevel": an index into the renderer's `levelCount` quality levels.
int ReadQualityLevel(const engine::PrefStore& prefs, const engine::Log& log, int levelCount);

}  // namespace game
