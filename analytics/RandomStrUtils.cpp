/*
 * Builds a random lowercase string letter by letter; a zero or negative length gives an empty
 * string.
 */
#include "analytics/RandomStrUtils.h"

#include <random>

#include "engine/util/Random.h"

namespace PavoEventSystem {

std::string RandomStrUtils::GenerateRandomString(int length) {
  std::mt19937 generator = engine::Random::FreshGenerator();
  std::uniform_int_distribution<int> letter(0, 25);
  std::string out;
  // Both bounds are inclusive: a draw of 0 gives 'a', 25 gives 'z'.
  for (int i = 0; i < length; ++i) out += char('a' + letter(generator));
  return out;
}

}  // namespace PavoEventSystem
