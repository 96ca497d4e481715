#include "engine/util/Settings.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/util/Log.h"
#include "tests/common/TempDir.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Settings;
using nlohmann::json;

namespace {

// Wraps the number 1 in depth objects, so Nested(2) is {"k":{"k":1}}. The text is well-formed
// JSON, so a refusal is due to its depth.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"k\":";
  text += "1";
  text += std::string(size_t(depth), '}');
  return text;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearEnvironment(); }
  void TearDown() override { ClearEnvironment(); }

  // Reuses one file name and replaces its content on each call. The temporary stream closes at the
  // end of its statement, so the file is complete before the path is returned.
  std::filesystem::path Write(const std::string& text) {
    std::filesystem::path p = dir.path() / "settings.json";
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    return p;
  }
  // Set variables through this helper: it records the name for TearDown, and a plain setenv would
  // leak into later tests.
  void SetEnv(const char* name, const char* value) {
    setenv(name, value, 1);
    set_.push_back(name);
  }

  testing_support::TempDir dir;

 private:
  // Removes just the recorded names and leaves the rest of the environment as it was.
  void ClearEnvironment() {
    for (const std::string& name : set_) unsetenv(name.c_str());
    set_.clear();
  }
  std::vector<std::string> set_;
};

TEST_F(SettingsTest, DefaultsHaveTheirKinds) {
  Settings s;
  EXPECT_EQ(s.values(), Settings::Defaults());
  EXPECT_EQ(s.GetString("app.name"), "slimetoy");
  EXPECT_EQ(s.GetString("catalog.url"), "http://127.0.0.1:8765/content/resource_v2.json");
  EXPECT_EQ(s.GetString("http.ca_file", "unset"), "");
  EXPECT_EQ(s.GetInt("http.max_body_bytes"), 67108864);
  EXPECT_EQ(s.GetInt("http.connect_timeout_s"), 10);
  EXPECT_EQ(s.GetInt("http.request_timeout_s"), 60);
  // An integer is not turned into text; a getter of the wrong kind gives the fallback.
  EXPECT_EQ(s.GetString("http.max_body_bytes", "fb"), "fb");
}

// Nested objects are flattened into dotted keys, and a key already written with dots lands in the
// same place.
TEST_F(SettingsTest, FileMergesNestedAndFlatKeys) {
  Settings s;
  std::string error;
  ASSERT_TRUE(s.LoadFile(Write(R"({
    "catalog": {"url": "http://127.0.0.1:9000/c.json"},
    "http.connect_timeout_s": 3,
    "feature": {"wobble": {"enabled": true, "ratio": 0.75}}
  })"),
                         &error))
      << error;
  EXPECT_EQ(s.GetString("catalog.url"), "http://127.0.0.1:9000/c.json");
  EXPECT_EQ(s.GetInt("http.connect_timeout_s"), 3);
  EXPECT_TRUE(s.GetBool("feature.wobble.enabled"));
  EXPECT_DOUBLE_EQ(s.GetDouble("feature.wobble.ratio"), 0.75);
  // Just the leaves are stored, so the objects on the way to them are not settings themselves.
  EXPECT_FALSE(s.Has("catalog"));
  EXPECT_FALSE(s.Has("feature.wobble"));
  // Untouched keys keep their defaults.
  EXPECT_EQ(s.GetString("backend.salt"), "slimetoy-local-salt");
  EXPECT_EQ(s.GetInt("http.max_body_bytes"), 67108864);
}

// Text for a number and null for a string are each dropped with a warning, two in all, while the
// valid entry in the same file still applies.
TEST_F(SettingsTest, KnownKeyKeepsItsKind) {
  Settings s;
  LogCapture cap;
  ASSERT_TRUE(s.LoadFile(Write(R"({"http": {"max_body_bytes": "lots"}, "catalog.url": null, "client.name": "x"})")));
  EXPECT_EQ(s.GetInt("http.max_body_bytes"), 67108864);
  EXPECT_EQ(s.GetString("catalog.url"), "http://127.0.0.1:8765/content/resource_v2.json");
  EXPECT_EQ(s.GetString("client.name"), "x");
  EXPECT_EQ(cap.Count(LogLevel::Warning), 2u);
}

TEST_F(SettingsTest, BadFilesLeaveValuesUnchanged) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    std::string text;
    const char* why;  // in the error text
  };
  const std::vector<Case> bad = {
      {"{\"catalog.url\": \"http://127.0.0.1:1/\"", "not valid JSON"},  // truncated
      {"[{\"catalog.url\": \"x\"}]", "JSON object"},
      {"\"catalog.url\"", "JSON object"},
      {"", "not valid JSON"},
      {"{\"catalog.url\": \"x\", }", "not valid JSON"},
      {Nested(100), "nested deeper than 64 levels"},
      {"{\"catalog.url\": \"" + std::string(1 << 20, 'x') + "\"}", "larger than"},  // over 1 MiB
      {deep, "nested deeper than 64 levels"},
      {"{\"extra\": " + deep + "}", "nested deeper than 64 levels"},
  };
  Settings s;
  s.Set("extra.key", 5);
  const json before = s.values();
  for (const Case& c : bad) {
    SCOPED_TRACE(c.text.substr(0, 60));
    std::string error;
    EXPECT_FALSE(s.LoadFile(Write(c.text), &error));
    EXPECT_NE(error.find("settings"), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_EQ(s.values(), before);
  }
  std::string error;
  EXPECT_FALSE(s.LoadFile(dir.path() / "absent.json", &error));
  EXPECT_NE(error.find("absent.json"), std::string::npos) << error;
  EXPECT_EQ(s.values(), before);
}

// The variable name comes from the key: upper case, with dots and dashes turned into underscores,
// so "http.retry-limit" becomes SLIMETOY_HTTP_RETRY_LIMIT. That cannot be reversed without
// ambiguity, and a name that matches no existing key is ignored.
TEST_F(SettingsTest, EnvironmentOverridesConvertToTheExistingKind) {
  Settings s;
  // These keys must exist before ApplyEnvironment, since their present kind decides how the text
  // is converted.
  s.Set("feature.enabled", false);
  s.Set("feature.off", true);
  s.Set("physics.ratio", 0.5);
  s.Set("http.retry-limit", 2);
  SetEnv("SLIMETOY_CATALOG_URL", "http://127.0.0.1:1/env.json");
  SetEnv("SLIMETOY_HTTP_CONNECT_TIMEOUT_S", "25");
  SetEnv("SLIMETOY_HTTP_REQUEST_TIMEOUT_S", "-7");
  SetEnv("SLIMETOY_FEATURE_ENABLED", "true");
  SetEnv("SLIMETOY_FEATURE_OFF", "0");
  SetEnv("SLIMETOY_PHYSICS_RATIO", "0.125");
  SetEnv("SLIMETOY_HTTP_RETRY_LIMIT", "4");
  SetEnv("SLIMETOY_HTTP_CA_FILE", "");
  SetEnv("SLIMETOY_NOT_A_SETTING", "ignored");
  s.ApplyEnvironment();
  EXPECT_EQ(s.GetString("catalog.url"), "http://127.0.0.1:1/env.json");
  EXPECT_EQ(s.GetInt("http.connect_timeout_s"), 25);
  EXPECT_EQ(s.GetInt("http.request_timeout_s"), -7);
  EXPECT_TRUE(s.GetBool("feature.enabled"));
  // The fallback is the opposite of the expected value, so a missing or mistyped key would fail
  // the check.
  EXPECT_FALSE(s.GetBool("feature.off", true));
  EXPECT_DOUBLE_EQ(s.GetDouble("physics.ratio"), 0.125);
  EXPECT_EQ(s.GetInt("http.retry-limit"), 4);
  EXPECT_EQ(s.GetString("http.ca_file", "fb"), "");
  EXPECT_FALSE(s.Has("not.a.setting"));
}

// The text must convert as a whole: "12abc" and "1.5" are not integers even though they start like
// one. Each of the five variables gives one warning and changes nothing.
TEST_F(SettingsTest, UnparsableEnvironmentValuesAreIgnored) {
  Settings s;
  s.Set("feature.enabled", false);
  s.Set("physics.ratio", 0.5);
  SetEnv("SLIMETOY_HTTP_CONNECT_TIMEOUT_S", "12abc");
  SetEnv("SLIMETOY_HTTP_REQUEST_TIMEOUT_S", "");
  SetEnv("SLIMETOY_HTTP_MAX_BODY_BYTES", "1.5");
  SetEnv("SLIMETOY_FEATURE_ENABLED", "yes please");
  // C number parsing accepts "nan", so this covers a value that would parse but is still refused.
  SetEnv("SLIMETOY_PHYSICS_RATIO", "nan");
  const json before = s.values();
  LogCapture cap;
  s.ApplyEnvironment();
  EXPECT_EQ(s.values(), before);
  EXPECT_EQ(cap.Count(LogLevel::Warning), 5u);
  EXPECT_TRUE(cap.ContainsText("SLIMETOY_HTTP_CONNECT_TIMEOUT_S"));
}

// Conversions happen only where nothing is lost: 3.0 reads as the integer 3, but 3.5 does not, and
// 5000000000 is above the int limit of 2147483647.
TEST_F(SettingsTest, GettersCheckKinds) {
  Settings s;
  s.Set("whole.double", 3.0);
  s.Set("half", 3.5);
  s.Set("huge", int64_t(5000000000));
  s.Set("flag", true);
  s.Set("text", "12");
  EXPECT_EQ(s.GetInt("whole.double", -1), 3);
  EXPECT_EQ(s.GetInt("half", -1), -1);
  EXPECT_EQ(s.GetInt("huge", -1), -1);
  EXPECT_EQ(s.GetInt("flag", -1), -1);
  EXPECT_EQ(s.GetInt("text", -1), -1);
  EXPECT_DOUBLE_EQ(s.GetDouble("http.connect_timeout_s", -1), 10.0);
  EXPECT_DOUBLE_EQ(s.GetDouble("huge", -1), 5e9);
  EXPECT_DOUBLE_EQ(s.GetDouble("text", -1), -1);
  EXPECT_TRUE(s.GetBool("flag"));
  EXPECT_TRUE(s.GetBool("half", true));
  // A conversion from a nonzero number would give true here, so false shows that the fallback was
  // used.
  EXPECT_FALSE(s.GetBool("whole.double", false));
  EXPECT_EQ(s.GetString("flag", "fb"), "fb");
  EXPECT_EQ(s.GetString("missing", "fb"), "fb");
}

}  // namespace
