#pragma once
// Every key the game keeps in the preference store, in one place. Composed keys are a fixed
// prefix followed directly by the decimal value of an enumeration ("HasDrone" + 3 is
// "HasDrone3") or by an action name ("Key" + "PitchForward"). Absent keys read 0 or 0.0; where
// another starting value is wanted, a separate int flag ("Custom...") says the player chose one.

#include <cstdint>
#include <string>
#include <string_view>

namespace game::keys {

// int: the credit balance.
inline constexpr std::string_view Credits = "Credits";
// int: Drone number of the selected drone (0, Micro_CX, when absent).
inline constexpr std::string_view CurrentDrone = "CurrentDrone";
// int, + Drone number: 1 once bought (drone 0 counts as owned without a key).
inline constexpr std::string_view HasDrone = "HasDrone";
// int, + position in the level list: 1 once unlocked (position 0 is always unlocked).
inline constexpr std::string_view LevelUnlocked = "LevelUnlocked";
// int: GameMode number of the game to start.
inline constexpr std::string_view GameType = "GameType";
// int: 0 the chase camera, anything else the first-person camera.
inline constexpr std::string_view CamNo = "CamNo";
// int: games started, all modes together.
inline constexpr std::string_view NumGamesAll = "NumGamesAll";
// int: 1 once the rating prompt was shown.
inline constexpr std::string_view SeenRate = "SeenRate";
// int, + GameMode number: games of that mode that reached their end.
inline constexpr std::string_view NumGames = "NumGames";
// int, + GameMode number: sum of scores (time trial: of times in seconds). Without a suffix:
// the arcade ship's score total.
inline constexpr std::string_view TotalScore = "TotalScore";
// int, + GameMode number: best score (time trial: lowest time, 0 = none yet). Without a suffix:
// the arcade ship's best score.
inline constexpr std::string_view HighScore = "HighScore";
// int: arcade ship games played.
inline constexpr std::string_view TotalGames = "TotalGames";
// int: 1 once the player picked an engine quality level; "QualityLevel" holds it.
inline constexpr std::string_view CustomQuality = "CustomQuality";
inline constexpr std::string_view QualityLevel = "QualityLevel";
// int: GraphicsQuality number for the cameras' view distance.
inline constexpr std::string_view GraphicsQuality = "GraphicsQuality";
// int: 1 once the player moved the volume slider; float "MasterVolume" holds its value.
inline constexpr std::string_view CustomMasterVolume = "CustomMasterVolume";
inline constexpr std::string_view MasterVolume = "MasterVolume";
// float: degrees added to each flight camera's field of view.
inline constexpr std::string_view CustomFOVChase = "CustomFOVChase";
inline constexpr std::string_view CustomFOVFPV = "CustomFOVFPV";
// int: when the on-screen flight controls show: 0 automatic (touch shows them, keys and
// gamepads hide them), 1 always, 2 never.
inline constexpr std::string_view TouchControls = "TouchControls";
// int, + action name: non-zero once the action has a stored binding; "Key" + action holds it.
inline constexpr std::string_view CustomKey = "CustomKey";
inline constexpr std::string_view Key = "Key";

// prefix + decimal number, no separator: Composed("NumGames", 2) == "NumGames2".
std::string Composed(std::string_view prefix, std::int32_t number);
// prefix + action name: Composed("Key", "PitchForward") == "KeyPitchForward".
std::string Composed(std::string_view prefix, std::string_view action);

}  // namespace game::keys
