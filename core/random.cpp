/*
 * Both functions share the C library's one generator state, so call order matters.
 */
#include "core/random.h"

#include <cstdlib>

namespace game {

int32_t Random() { return std::rand(); }
void SeedRandom(uint32_t seed) { std::srand(seed); }

}  // namespace game
