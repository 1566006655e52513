/*
 * Checks that reseeding with the same value repeats the first eight draws, and that a thousand
 * draws are never negative.
 */
#include <gtest/gtest.h>

#include "core/random.h"

namespace {

TEST(Random, SameSeedReplaysTheSameDraws) {
  game::SeedRandom(1234);
  int32_t first[8];
  for (int32_t& v : first) v = game::Random();
  game::SeedRandom(1234);
  for (int32_t v : first) EXPECT_EQ(game::Random(), v);
}

TEST(Random, DrawsAreNonNegative) {
  game::SeedRandom(99);
  for (int i = 0; i < 1000; ++i) EXPECT_GE(game::Random(), 0);
}

}  // namespace
