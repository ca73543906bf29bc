#pragma once
// The state a replay checks every second of game time: the drone's position, velocity and
// attitude, the score, the clock, the goal index and the goals flown, hashed bit for bit. Two
// runs that agree here have flown the same game.

#include <cstdint>

namespace engine {
class World;
}

namespace game {

std::uint64_t GameStateHash(engine::World& world);

}  // namespace game
