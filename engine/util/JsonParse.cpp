/*
 * Turns text into JSON values, with the library's parse exceptions converted to an empty result,
 * and narrows JSON numbers to float. Both public parse functions share one template that scans the
 * raw text for nesting before the library sees it, so text that is too deep is never built into a
 * value.
 */
#include "engine/util/JsonParse.h"

#include <cfloat>
#include <cmath>

namespace engine {

// Brackets are counted, not matched; "[}" passes here and is left for the parser to refuse. With
// limit 2, "[[[[" returns 3 at the third bracket.
int JsonNestingDepth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > deepest) {
          deepest = depth;
          if (deepest > limit) return deepest;
        }
        break;
      case ']':
      case '}':
        // A stray closer must not push the depth below zero, or later openers would be
        // undercounted: "]][[" gives 2.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

namespace {

template <typename Json>
std::optional<Json> Parse(std::string_view text, std::string* error, int maxDepth) {
  if (JsonNestingDepth(text, maxDepth) > maxDepth) {
    if (error) *error = "JSON nested deeper than " + std::to_string(maxDepth) + " levels";
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

template <typename Json>
std::optional<float> ToFloat(const Json& j) {
  // Every 64-bit integer is within the float range.
  if (j.is_number_unsigned()) return float(j.template get<uint64_t>());
  if (j.is_number_integer()) return float(j.template get<int64_t>());
  if (!j.is_number_float()) return std::nullopt;
  const double d = j.template get<double>();
  // The negated test also refuses NaN, for which the comparison is false, along with infinities
  // and values such as 1e39.
  if (!(std::fabs(d) <= double(FLT_MAX))) return std::nullopt;
  return static_cast<float>(d);
}

}  // namespace

std::optional<float> JsonToFloat(const nlohmann::json& j) { return ToFloat(j); }

std::optional<float> JsonToFloat(const nlohmann::ordered_json& j) { return ToFloat(j); }

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error, int maxDepth) {
  return Parse<nlohmann::json>(text, error, maxDepth);
}

std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string* error, int maxDepth) {
  return Parse<nlohmann::ordered_json>(text, error, maxDepth);
}

}  // namespace engine
