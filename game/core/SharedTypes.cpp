/*
 * Registers the shared enumerations by name and supplies name lookups, clock text, capitals and
 * averages. Enumerator names are written twice, in the REGISTER_ENUM lists and in the switches, so
 * a new enumerator has to be added to both. The helpers store nothing between calls and can be
 * used in any order.
 */
#include "game/core/SharedTypes.h"

#include <cctype>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Registration.h"

namespace game {

REGISTER_ENUM(Drone, {"None", Drone::None}, {"Micro_CX", Drone::Micro_CX}, {"HX4", Drone::HX4},
              {"Electrix", Drone::Electrix}, {"Hexacopter", Drone::Hexacopter},
              {"Sabre", Drone::Sabre}, {"Racing_Quad", Drone::Racing_Quad},
              {"Delivery", Drone::Delivery}, {"Spectre", Drone::Spectre});
REGISTER_ENUM(GameMode, {"FREE", GameMode::FREE}, {"CIRCUIT", GameMode::CIRCUIT},
              {"RANDOM", GameMode::RANDOM}, {"TIMETRIAL", GameMode::TIMETRIAL});
REGISTER_ENUM(Level, {"Park", Level::Park}, {"Industrial", Level::Industrial},
              {"Hills", Level::Hills}, {"Skatepark", Level::Skatepark}, {"Forest", Level::Forest});
REGISTER_ENUM(GraphicsQuality, {"MEDIUM", GraphicsQuality::MEDIUM}, {"LOW", GraphicsQuality::LOW},
              {"HIGH", GraphicsQuality::HIGH});

std::string_view DroneName(Drone drone) {
  switch (drone) {
    case Drone::None: return "None";
    case Drone::Micro_CX: return "Micro_CX";
    case Drone::HX4: return "HX4";
    case Drone::Electrix: return "Electrix";
    case Drone::Hexacopter: return "Hexacopter";
    case Drone::Sabre: return "Sabre";
    case Drone::Racing_Quad: return "Racing_Quad";
    case Drone::Delivery: return "Delivery";
    case Drone::Spectre: return "Spectre";
  }
  // Reached by a value cast from a number that has no enumerator, such as 8; the view is then
  // empty.
  return {};
}

std::string_view GameModeName(GameMode mode) {
  switch (mode) {
    case GameMode::FREE: return "FREE";
    case GameMode::CIRCUIT: return "CIRCUIT";
    case GameMode::RANDOM: return "RANDOM";
    case GameMode::TIMETRIAL: return "TIMETRIAL";
  }
  return {};
}

std::string_view LevelName(Level level) {
  switch (level) {
    case Level::Park: return "Park";
    case Level::Industrial: return "Industrial";
    case Level::Hills: return "Hills";
    case Level::Skatepark: return "Skatepark";
    case Level::Forest: return "Forest";
  }
  return {};
}

std::string_view GraphicsQualityName(GraphicsQuality quality) {
  switch (quality) {
    case GraphicsQuality::MEDIUM: return "MEDIUM";
    case GraphicsQuality::LOW: return "LOW";
    case GraphicsQuality::HIGH: return "HIGH";
  }
  return {};
}

std::string FormatClock(std::int32_t seconds) {
  // Widened so that the most negative count has a magnitude.
  const std::int64_t s = seconds;
  // The sign is split off first because / and % would both carry it: -65 gives magnitude 65 and
  // then "-1:05". Minutes are not folded into hours, so 3600 reads "60:00".
  const std::int64_t magnitude = s < 0 ? -s : s;
  return fmt::format("{}{}:{:02}", s < 0 ? "-" : "", magnitude / 60, magnitude % 60);
}

std::string UpperCase(std::string text) {
  // toupper is defined only for unsigned char values and EOF, so a negative char has to be
  // converted first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::int32_t IntegerAverage(std::int32_t total, std::int32_t count) {
  // Dividing by zero is undefined, so a zero count is answered before the division. Otherwise the
  // fraction is dropped towards zero: 7 over 2 gives 3, and -7 over 2 gives -3.
  if (count == 0) return 0;
  // The one quotient that overflows 32 bits is defined as the truncated true value.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(total) / count);
}

}  // namespace game
