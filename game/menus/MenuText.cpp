/*
 * Builds the hangar's and the level panel's lines from plain values and decides whether a string
 * counts as a web page address. The figures and the ceiling both pass through GeneralNumber, so
 * their numbers look alike. Nothing here keeps state between calls.
 */
#include "game/menus/MenuText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace game {

std::string DroneDisplayName(Drone drone) {
  std::string name(DroneName(drone));
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

std::string GeneralNumber(float value) { return fmt::format("{:.7g}", static_cast<double>(value)); }

std::string DroneFigures(const DroneInfo& info) {
  return fmt::format("Speed: {}\nPitch: {}\nYaw: {}\nRoll: {}\nHover: {}", GeneralNumber(info.Speed),
                     GeneralNumber(info.PitchAmount), GeneralNumber(info.YawAmount), GeneralNumber(info.RollAmount),
                     info.CanHover ? "True" : "False");
}

std::string DroneCeiling(const DroneInfo& info) { return "Ceiling: " + GeneralNumber(info.MaxY); }

std::string UnlockPrice(int cost) { return fmt::format("Unlock: {} Credits", cost); }

std::string CreditsLine(int credits) { return fmt::format("Credits: {}", credits); }

std::string LevelCreditsLine(int credits) { return fmt::format("CREDITS: {}", credits); }

std::string LevelSelectCaption(bool unlocked, int cost) {
  return unlocked ? std::string("SELECT") : fmt::format("{} CREDITS", cost);
}

std::string ShortOfCredits(int cost, int credits) {
  return fmt::format("Not enough credits: {} needed, you have {}", cost, credits);
}

std::string ShortOfCreditsCaption(int cost, int credits) {
  // A price already covered gives 0, not a negative shortfall: cost 500 with 380 credits reads
  // "NEED 120 MORE", with 600 credits "NEED 0 MORE".
  return fmt::format("NEED {} MORE", cost > credits ? cost - credits : 0);
}

bool IsWebAddress(std::string_view address) {
  std::string lower(address);
  // tolower is undefined for negative values, which a plain char above 0x7F can have, hence the
  // unsigned char parameter.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::size_t hostStart = 0;
  if (lower.rfind("https://", 0) == 0) {
    hostStart = 8;
  } else if (lower.rfind("http://", 0) == 0) {
    hostStart = 7;
  } else {
    return false;
  }
  if (hostStart >= lower.size() || lower[hostStart] == '/') return false;
  return std::none_of(lower.begin(), lower.end(),
                      [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

}  // namespace game
