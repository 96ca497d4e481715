/*
 * Converts doubles and longs to text and back without using the locale, and names the kinds of
 * boxed values.
 */
#include "state/PrefValue.h"

#include <charconv>
#include <cmath>

namespace PrefValues {

std::string DefaultText(double v) {
  // Handled apart because to_chars may put a sign before a negative nan.
  if (std::isnan(v)) return "nan";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string DefaultText(int64_t v) { return std::to_string(v); }

std::optional<double> ParseDouble(std::string_view text) {
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end pointer check rejects trailing text: "12abc" parses as 12 but stops at the "a".
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<int64_t> ParseLong(std::string_view text) {
  int64_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // A number beyond 64 bits, such as 9223372036854775808, sets an error code and also yields
  // nothing.
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

const char* KindName(const Value& v) {
  // Indexed by the variant's alternative, so the order must match the type list of Value.
  static const char* const names[] = {"other", "bool", "int", "float", "string", "text builder", "double", "long"};
  return names[v.index()];
}

}  // namespace PrefValues
