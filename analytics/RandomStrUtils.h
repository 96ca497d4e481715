#pragma once
// Random texts for ids.

#include <string>

namespace PavoEventSystem {

class RandomStrUtils {
 public:
  // `length` characters, each drawn uniformly from the lowercase letters a to z with a
  // freshly seeded generator.
  static std::string GenerateRandomString(int length);
};

}  // namespace PavoEventSystem
