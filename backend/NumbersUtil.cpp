#include "backend/NumbersUtil.h"

#include <cstdlib>

namespace {

std::string Grouped(int64_t n) {
  const bool negative = n < 0;
  // Through unsigned, so that the most negative value has a magnitude.
  uint64_t magnitude = negative ? uint64_t(0) - uint64_t(n) : uint64_t(n);
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

}  // namespace

std::string NumbersUtil::FormatNumber(int64_t count) {
  if (count < 100000) return Grouped(count);
  if (count < 1000000) {
    // count / 1000 to two decimals, from the integer so no binary fraction rounds wrong.
    int64_t hundredths = (count + 5) / 10;
    int64_t fraction = hundredths % 100;
    return std::to_string(hundredths / 100) + "." + (fraction < 10 ? "0" : "") + std::to_string(fraction) + "K";
  }
  return FormatNumber(count / 1000) + "K";
}
