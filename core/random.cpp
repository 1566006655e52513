#include "core/random.h"

namespace game {

namespace {

// An additive lagged Fibonacci generator, r[i] = r[i - 31] + r[i - 3] mod 2^32, whose output
// is each new word without its low bit. Only the last 31 words are kept, in a ring.
class AdditiveFeedback {
 public:
  constexpr explicit AdditiveFeedback(uint32_t seed) { Seed(seed); }

  constexpr void Seed(uint32_t seed) {
    if (seed == 0) seed = 1;
    // The first words come from the minimal standard generator, 16807 x mod (2^31 - 1), with
    // the seed read as a signed word. The product stays below 2^46, and the non-negative
    // remainder is what Schrage's 32-bit method gives.
    words_[0] = seed;
    int64_t word = static_cast<int32_t>(seed);
    for (int32_t i = 1; i < LONG_LAG; ++i) {
      word = word * MULTIPLIER % MODULUS;
      if (word < 0) word += MODULUS;
      words_[i] = static_cast<uint32_t>(word);
    }
    // Words 31 to 33 repeat words 0 to 2, which is where the ring already holds them; word 34
    // is the first one made.
    newest_ = SHORT_LAG;
    shortLag_ = 0;
    for (int32_t i = 0; i < WARM_UP_DRAWS; ++i) Next();
  }

  constexpr int32_t Next() {
    words_[newest_] += words_[shortLag_];
    const uint32_t word = words_[newest_];
    newest_ = newest_ + 1 == LONG_LAG ? 0 : newest_ + 1;
    shortLag_ = shortLag_ + 1 == LONG_LAG ? 0 : shortLag_ + 1;
    return static_cast<int32_t>(word >> 1);
  }

 private:
  static constexpr int32_t LONG_LAG = 31;
  static constexpr int32_t SHORT_LAG = 3;
  static constexpr int64_t MULTIPLIER = 16807;
  static constexpr int64_t MODULUS = 2147483647;
  // Words 34 to 343 are made and thrown away: the early ones still show the seed.
  static constexpr int32_t WARM_UP_DRAWS = 310;

  uint32_t words_[LONG_LAG] = {};
  int32_t newest_ = 0;    // where r[i - 31] is, and r[i] goes
  int32_t shortLag_ = 0;  // where r[i - 3] is
};

constinit AdditiveFeedback Generator{1};
constinit uint32_t LastSeed = 1;

}  // namespace

int32_t Random() { return Generator.Next(); }
void SeedRandom(uint32_t seed) {
  Generator.Seed(seed);
  LastSeed = seed;
}
uint32_t RandomSeed() { return LastSeed; }

}  // namespace game
