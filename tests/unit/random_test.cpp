#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#include "core/random.h"

namespace {

TEST(Random, SameSeedReplaysTheSameDraws) {
  game::SeedRandom(1234);
  int32_t first[8];
  for (int32_t& v : first) v = game::Random();
  game::SeedRandom(1234);
  for (int32_t v : first) EXPECT_EQ(game::Random(), v);
}

// A recording keeps the seed, not the draws: seeding with it again draws the same, for seeds
// the window's clock gives and the ends of the range alike.
TEST(Random, TheSeedKeptDrawsTheSameAgain) {
  for (const uint32_t seed : {1700000000u, 0u, 4294967295u}) {
    game::SeedRandom(seed);
    EXPECT_EQ(game::RandomSeed(), seed);
    int32_t first[4];
    for (int32_t& v : first) v = game::Random();
    game::SeedRandom(game::RandomSeed());
    for (int32_t v : first) EXPECT_EQ(game::Random(), v) << "seed " << seed;
  }
}

TEST(Random, DrawsAreNonNegative) {
  game::SeedRandom(99);
  for (int i = 0; i < 1000; ++i) EXPECT_GE(game::Random(), 0);
}

// The first draws glibc 2.36's rand() gave after srand(seed). Seeds of 2^31 and above are
// negative words to the seeding, and 2^31 - 1 is the seeding's own modulus.
TEST(Random, FirstDrawsAreGlibcsForTheSameSeed) {
  struct Case {
    uint32_t seed;
    std::array<int32_t, 6> draws;
  };
  constexpr std::array<int32_t, 6> SEED_ONE = {1804289383, 846930886,  1681692777,
                                               1714636915, 1957747793, 424238335};
  const Case cases[] = {
      {0, SEED_ONE},  // 0 counts as 1
      {1, SEED_ONE},
      {2, {1505335290, 1738766719, 190686788, 260874575, 747983061, 906156498}},
      {42, {71876166, 708592740, 1483128881, 907283241, 442951012, 537146758}},
      {0x7FFFFFFF, {1065668062, 2142264300, 1066566375, 1064012770, 2141034222, 1065509725}},
      {0x80000000, {1336741213, 1210407648, 1447044896, 337392383, 82502902, 538660432}},
      {0xFFFFFFFF, {254925627, 1205188300, 366127624, 1401405153, 76053476, 1604170158}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    game::SeedRandom(c.seed);
    for (int32_t expected : c.draws) EXPECT_EQ(game::Random(), expected);
  }
}

#if defined(__GLIBC__)
// Where the C library is glibc, its generator is the reference for long runs too: the ring's
// wrap, the carries of the sum and every seeding path.
TEST(Random, LongRunsMatchTheCLibrarysRand) {
  constexpr int DRAWS = 1000000;
  for (uint32_t seed : {0u, 1u, 42u, 12345u, 0x7FFFFFFFu, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    game::SeedRandom(seed);
    std::srand(seed);
    for (int i = 0; i < DRAWS; ++i) {
      const int32_t ours = game::Random();
      const int theirs = std::rand();
      ASSERT_EQ(ours, theirs) << "seed " << seed << ", draw " << i;
    }
  }
}
#endif

}  // namespace
