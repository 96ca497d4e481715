/*
 * Checks the JSON helpers at their limits: nesting depth is taken from the raw text, failed parses
 * come back as an empty result plus a message, and a number becomes a float only if it fits one.
 * The cases are tables of input and expected result, with the input printed on failure.
 */
#include "engine/util/JsonParse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace {

TEST(JsonParseTest, CountsNestingOutsideStrings) {
  struct Case {
    // An escaped quote does not end a string, so the brackets inside both strings of the fourth
    // case add nothing. In "]]]][" the stray closers must not push the count below zero, or the
    // last bracket would not reach 1.
    const char* text;
    int depth;
  } cases[] = {
      {"1", 0}, {"[]", 1}, {R"({"a":[{"b":2}]})", 3}, {R"(["[[[[", "\"{{"])", 1}, {"]]]][", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::JsonNestingDepth(c.text), c.depth) << c.text;
}

TEST(JsonParseTest, RefusesDeepInputWithoutRecursing) {
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  std::string error;
  EXPECT_FALSE(engine::ParseJson(deep, &error));
  EXPECT_NE(error.find("deeper than 64"), std::string::npos) << error;

  // 64 levels still parse, so the limit is inclusive.
  std::string ok(64, '[');
  ok += std::string(64, ']');
  EXPECT_TRUE(engine::ParseJson(ok));
}

TEST(JsonParseTest, MalformedTextIsAnErrorNotAThrow) {
  std::string error;
  EXPECT_FALSE(engine::ParseJson("{\"a\":", &error));
  EXPECT_FALSE(error.empty());
  auto ordered = engine::ParseOrderedJson(R"({"z":1,"a":2})");
  ASSERT_TRUE(ordered);
  EXPECT_EQ(ordered->begin().key(), "z");
}

TEST(JsonParseTest, FloatsAreReadOnlyWithinTheFloatRange) {
  using nlohmann::json;
  struct Case {
    json value;
    std::optional<float> expected;
  } cases[] = {
      {json(14), 14.0f},
      {json(14.0), 14.0f},
      {json(-0.5), -0.5f},
      {json(3.4e38), 3.4e38f},
      {json(-3.4e38), -3.4e38f},
      {json(std::numeric_limits<uint64_t>::max()), float(std::numeric_limits<uint64_t>::max())},
      {json(std::numeric_limits<int64_t>::min()), float(std::numeric_limits<int64_t>::min())},
      {json(1e39), std::nullopt},
      {json(-1e300), std::nullopt},
      {json(std::numeric_limits<double>::infinity()), std::nullopt},
      {json("1"), std::nullopt},
      {json(true), std::nullopt},
      {json(nullptr), std::nullopt},
      {json::array({1}), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::JsonToFloat(c.value), c.expected) << c.value.dump();
  // What the reader makes of a literal too large for a double.
  EXPECT_EQ(engine::JsonToFloat(engine::ParseJson("1e400").value_or(json())), std::nullopt);
}

}  // namespace
