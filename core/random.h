#pragma once
#include <cstdint>

namespace game {

// The game's one random generator: every rule draws from here, so a seed replays a game.
// Backed by the C library's rand, as the game's rules were tuned with its remainders.
int32_t Random();
void SeedRandom(uint32_t seed);

}  // namespace game
