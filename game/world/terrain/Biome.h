#pragma once
// What a terrain tile is dotted with.

#include <cstdint>

namespace game {

enum class Biome : std::int32_t { Trees = 0, Town = 1 };

}  // namespace game
