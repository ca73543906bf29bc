#pragma once
// The texts the hangar and the level panel show, and the check on the rating address: small
// pure functions, so the menus' wording is tested without a scene.

#include <string>
#include <string_view>

#include "game/core/DroneInfo.h"
#include "game/core/SharedTypes.h"

namespace game {

// A drone's name as the hangar shows it: each "_" a blank ("Racing_Quad" -> "Racing Quad").
std::string DroneDisplayName(Drone drone);
// "Speed: {0}\nPitch: {1}\nYaw: {2}\nRoll: {3}\nHover: {4}", numbers in general form (up to
// seven significant digits, no trailing zeros) and hover as True or False.
std::string DroneFigures(const DroneInfo& info);
// "Ceiling: {0}", the height the drone can climb to.
std::string DroneCeiling(const DroneInfo& info);
// A number the way the figures show it: 35, 2.5, 0.1234568.
std::string GeneralNumber(float value);
// The hangar's price line for a drone not yet owned: "Unlock: {0} Credits".
std::string UnlockPrice(int cost);
// Main panel: "Credits: {0}"; level panel: "CREDITS: {0}".
std::string CreditsLine(int credits);
std::string LevelCreditsLine(int credits);
// The level panel's select caption: "SELECT" when open, else "{0} CREDITS".
std::string LevelSelectCaption(bool unlocked, int cost);
// A refused purchase: "Not enough credits: {cost} needed, you have {credits}" on the hangar's
// price line, "NEED {shortfall} MORE" on the level panel's select button.
std::string ShortOfCredits(int cost, int credits);
std::string ShortOfCreditsCaption(int cost, int credits);
// The colour a refused price flashes in.
inline constexpr float kRefusedColour[4] = {1.0f, 0.35f, 0.3f, 1.0f};
// Only web pages are handed to the system's opener: "http://..." or "https://..." with a host
// (the scheme in any case), nothing with blanks or control characters in it.
bool IsWebAddress(std::string_view address);

}  // namespace game
