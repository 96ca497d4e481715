#pragma once
// Parsing JSON from files and the network. Every reader of outside text goes through
// these, so that no input can nest deeper than the code walking it can recurse.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Deeper input than this is refused as corrupt. Nothing the app reads needs more than a
// handful of levels.
inline constexpr int kMaxJsonDepth = 64;

// How deeply arrays and objects nest in `text` (0 for a scalar), counted without
// parsing; brackets inside strings do not count. Stops counting above `limit`.
int JsonNestingDepth(std::string_view text, int limit = kMaxJsonDepth);

// `text` parsed, or nothing with `error` set when it is not valid JSON or nests deeper
// than `maxDepth`. Never throws.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error = nullptr,
                                        int maxDepth = kMaxJsonDepth);
// The same, keeping the order of object members.
std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string* error = nullptr,
                                                       int maxDepth = kMaxJsonDepth);

// `j` as a float: nothing when it is not a number, or when it is not finite or lies
// outside the float range (narrowing such a double to float is undefined). Every float
// the app reads from JSON goes through this one conversion.
std::optional<float> JsonToFloat(const nlohmann::json& j);
// The same for an ordered object's member.
std::optional<float> JsonToFloat(const nlohmann::ordered_json& j);

}  // namespace engine
