#pragma once
// What the level tests read from the game's content: the levels and their goal spawns.

#include <fstream>
#include <string>

namespace level_test {

inline const char* const kLevels[] = {"Park", "Industrial", "Hills", "Skatepark", "Forest"};

// How many "Goal Spawn N" a level's goal template holds.
inline int SpawnCount(const std::string& level) {
  std::ifstream in(std::string(DRONE_CONTENT_DIR) + "/templates/Levels/" + level + "Goals.toml");
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    if (line.find("name = \"Goal Spawn ") != std::string::npos) ++count;
  }
  return count;
}

}  // namespace level_test
