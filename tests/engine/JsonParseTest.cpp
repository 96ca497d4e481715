#include "engine/util/JsonParse.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonParseTest, CountsNestingOutsideStrings) {
  struct Case {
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

}  // namespace
