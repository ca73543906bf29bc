#pragma once
// The game's shared enumerations and the small helpers every subsystem uses.

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The drone models; the value is what the saved state stores.
enum class Drone : std::int32_t {
  None = -1,
  Micro_CX = 0,
  HX4 = 1,
  Electrix = 2,
  Hexacopter = 3,
  Sabre = 4,
  Racing_Quad = 5,
  Delivery = 6,
  Spectre = 7,
};

enum class GameMode : std::int32_t { FREE = 0, CIRCUIT = 1, RANDOM = 2, TIMETRIAL = 3 };

// A level's name is the name of its scene.
enum class Level : std::int32_t { Park = 0, Industrial = 1, Hills = 2, Skatepark = 3, Forest = 4 };

// The cameras' view-distance choice (separate from the engine's quality levels).
enum class GraphicsQuality : std::int32_t { MEDIUM = 0, LOW = 1, HIGH = 2 };

// The value's name ("Racing_Quad"), or empty for a value outside the enumeration.
std::string_view DroneName(Drone drone);
std::string_view GameModeName(GameMode mode);
std::string_view LevelName(Level level);
std::string_view GraphicsQualityName(GraphicsQuality quality);

// Whole seconds as "{0}:{1:00}": minutes, a colon, seconds in two digits (300 -> "5:00",
// 61 -> "1:01", 9 -> "0:09"). A negative count keeps its sign in front ("-0:05").
std::string FormatClock(std::int32_t seconds);

// The text in capitals (ASCII letters), as captions and HUD lines show key and level names.
std::string UpperCase(std::string text);

// An average as the player sees it: an integer division that truncates; 0 when count is 0.
std::int32_t IntegerAverage(std::int32_t total, std::int32_t count);

}  // namespace game
