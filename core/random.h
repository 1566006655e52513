#pragma once
#include <cstdint>

namespace game {

// The game's one random generator: every rule draws from here, so a seed replays a game.
// It draws exactly what glibc's rand() draws after srand(seed), whatever C library we are
// built on: the rules were tuned with those remainders and the golden replays recorded with
// them. Until the first SeedRandom it draws as seeded with 1, and seed 0 counts as 1.
int32_t Random();
void SeedRandom(uint32_t seed);
// The seed of the last SeedRandom, 1 before any: what a recording needs to draw the same again.
uint32_t RandomSeed();

}  // namespace game
