/*
 * Checks that random values can be made repeatable and stay within their limits. A test installs
 * its own seed source through a static hook, then compares seeds, generators and ranges with
 * values worked out by hand or taken from std::mt19937. With the hook cleared, the system source
 * is checked for variety and the bounds are checked over many draws.
 */
#include "engine/util/Random.h"

#include <climits>
#include <set>

#include <gtest/gtest.h>

using engine::Random;

namespace {

class RandomTest : public ::testing::Test {
 protected:
  // The hook is static and outlives a test, so a lambda holding a reference to a local such as
  // next must be removed here.
  void TearDown() override { Random::SetSeedSourceForTesting(nullptr); }
};

TEST_F(RandomTest, SeedSourceMakesGeneratorsDeterministic) {
  Random::SetSeedSourceForTesting([] { return 42u; });
  EXPECT_EQ(Random::SystemSeed(), 42u);
  std::mt19937 expected(42);
  std::mt19937 a = Random::FreshGenerator();
  std::mt19937 b = Random::FreshGenerator();
  for (int i = 0; i < 8; ++i) {
    uint32_t want = expected();
    EXPECT_EQ(a(), want);
    EXPECT_EQ(b(), want);
  }
  // Equal results need both calls to start from the same seed; one generator advancing between
  // calls would give different values.
  EXPECT_EQ(Random::Range(0, 1000000), Random::Range(0, 1000000));
  EXPECT_EQ(Random::Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f));

  uint32_t next = 7;
  Random::SetSeedSourceForTesting([&next] { return next++; });
  EXPECT_EQ(Random::SystemSeed(), 7u);
  // SystemSeed above used up 7, so this generator is seeded with 8.
  EXPECT_EQ(Random::FreshGenerator()(), std::mt19937(8)());
}

TEST_F(RandomTest, SystemSeedIsFreshEachCall) {
  Random::SetSeedSourceForTesting([] { return 1u; });
  Random::SetSeedSourceForTesting(nullptr);  // back to the system source
  std::set<uint32_t> seen;
  for (int i = 0; i < 8; ++i) seen.insert(Random::SystemSeed());
  // Eight equal 32-bit draws would mean the source is stuck, not unlucky.
  EXPECT_GT(seen.size(), 1u);
  EXPECT_NE(Random::FreshGenerator()(), Random::FreshGenerator()());
}

TEST_F(RandomTest, RangesStayInBounds) {
  std::set<int> hit;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);
    hit.insert(v);
  }
  EXPECT_EQ(hit, (std::set<int>{3, 4, 5, 6}));
  // An empty or reversed range returns its first argument.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  EXPECT_EQ(Random::Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
  EXPECT_LT(Random::Range(INT_MIN, INT_MAX), INT_MAX);  // full span must not overflow

  for (int i = 0; i < 2000; ++i) {
    float v = Random::Range(-1.5f, 2.5f);
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
    // The span is 6.0e38, above the largest float of about 3.4e38, so max - min in float would be
    // infinite.
    float wide = Random::Range(-3.0e38f, 3.0e38f);
    ASSERT_GE(wide, -3.0e38f);
    ASSERT_LE(wide, 3.0e38f);
  }
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
  EXPECT_EQ(Random::Range(2.0f, 1.0f), 2.0f);
}

}  // namespace
