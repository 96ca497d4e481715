#pragma once
// Short texts for large counts:
//   below 100,000            grouped digits: 99,999
//   100,000 to 999,999       thousands with two decimals and "K": 123,456 -> 123.46K
//                            (rounded half away from zero)
//   1,000,000 and above      FormatNumber(count / 1000) + "K": 2,500,000 -> 2,500K;
//                            from 100,000,000 on the text ends in "KK"
// Thread-safe.

#include <cstdint>
#include <string>

class NumbersUtil {
 public:
  static std::string FormatNumber(int64_t count);
};
