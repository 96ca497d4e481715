/*
 * Checks how the dictionary helpers treat null keys, null values, and present or absent keys. The
 * first test is a table: each row runs one operation on a one-entry map, then its result and the
 * map's whole contents are compared. The other tests cover lookups with a default and maps whose
 * keys have no null state. Together they pin down one difference: SafeAdd and SafeSet refuse a
 * null value, while Update stores it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "state/SafeDictionaryExtension.h"

using OrvaAdsHelper::SafeDictionaryExtension;

namespace {

// A key type with no null state; unordered_map hashes it through std::hash for enums.
enum class AdsFormat { Video, Interstitial, Banner };

using Configs = std::map<std::string, std::shared_ptr<int>>;

std::shared_ptr<int> Int(int v) { return std::make_shared<int>(v); }

// The map's contents as plain numbers (-1 for a stored null).
std::map<std::string, int> Plain(const Configs& m) {
  std::map<std::string, int> out;
  // Reads through the pointers, since comparing shared_ptrs would compare addresses; -1 cannot be
  // mistaken for data because the rows store only 1, 2 and 9.
  for (const auto& [k, v] : m) out[k] = v ? *v : -1;
  return out;
}

TEST(SafeDictionaryExtensionTest, OperationsOnStringKeysAndNullableValues) {
  // A null C string, not a bare nullptr. Building a std::string from it would be undefined
  // behaviour, so a helper must turn it down before converting the key.
  const char* nullKey = nullptr;
  struct Row {
    const char* what;
    std::function<bool(Configs&)> op;  // returns the operation's result (true for those without one)
    bool result;
    // Holds the full contents, so a refused operation that still leaves a stray entry fails its
    // row.
    std::map<std::string, int> after;  // starting from {"a": 1}
  };
  const std::vector<Row> rows = {
      {"SafeAdd new",
       [](Configs& m) { return SafeDictionaryExtension::SafeAdd(m, "b", Int(2)); },
       true,
       {{"a", 1}, {"b", 2}}},
      {"SafeAdd existing keeps the old value",
       [](Configs& m) { return SafeDictionaryExtension::SafeAdd(m, "a", Int(9)); },
       false,
       {{"a", 1}}},
      {"SafeAdd null value",
       [](Configs& m) { return SafeDictionaryExtension::SafeAdd(m, "b", std::shared_ptr<int>()); },
       false,
       {{"a", 1}}},
      {"SafeAdd null key",
       [&](Configs& m) { return SafeDictionaryExtension::SafeAdd(m, nullKey, Int(2)); },
       false,
       {{"a", 1}}},
      {"SafeSet existing replaces",
       [](Configs& m) { return SafeDictionaryExtension::SafeSet(m, "a", Int(9)); },
       true,
       {{"a", 9}}},
      {"SafeSet new adds",
       [](Configs& m) { return SafeDictionaryExtension::SafeSet(m, "b", Int(2)); },
       true,
       {{"a", 1}, {"b", 2}}},
      {"SafeSet null value",
       [](Configs& m) { return SafeDictionaryExtension::SafeSet(m, "a", nullptr); },
       false,
       {{"a", 1}}},
      {"SafeSet null key",
       [&](Configs& m) { return SafeDictionaryExtension::SafeSet(m, nullKey, Int(2)); },
       false,
       {{"a", 1}}},
      {"SafeRemove present",
       [](Configs& m) {
         SafeDictionaryExtension::SafeRemove(m, "a");
         return true;
       },
       true,
       {}},
      {"SafeRemove absent",
       [](Configs& m) {
         SafeDictionaryExtension::SafeRemove(m, "z");
         return true;
       },
       true,
       {{"a", 1}}},
      {"SafeRemove null key",
       [&](Configs& m) {
         SafeDictionaryExtension::SafeRemove(m, nullKey);
         return true;
       },
       true,
       {{"a", 1}}},
      {"Update existing replaces",
       [](Configs& m) { return SafeDictionaryExtension::Update(m, "a", Int(9)); },
       true,
       {{"a", 9}}},
      {"Update new adds",
       [](Configs& m) { return SafeDictionaryExtension::Update(m, "b", Int(2)); },
       true,
       {{"a", 1}, {"b", 2}}},
      {"Update with a null value stores it",
       [](Configs& m) { return SafeDictionaryExtension::Update(m, "a", std::shared_ptr<int>()); },
       true,
       {{"a", -1}}},
      {"Update null key",
       [&](Configs& m) { return SafeDictionaryExtension::Update(m, nullKey, Int(2)); },
       false,
       {{"a", 1}}},
  };
  for (const Row& r : rows) {
    // A new map for each row keeps the rows independent of one another and of their order.
    Configs m{{"a", Int(1)}};
    // This runs the operation, so it must come before the contents check. EXPECT lets later rows
    // run after a failure, and the label tells which row failed.
    EXPECT_EQ(r.op(m), r.result) << r.what;
    EXPECT_EQ(Plain(m), r.after) << r.what;
  }
}

TEST(SafeDictionaryExtensionTest, SafeGetValue) {
  const char* nullKey = nullptr;
  std::map<std::string, int> m{{"a", 1}};
  EXPECT_EQ(SafeDictionaryExtension::SafeGetValue(m, "a", 5), 1);
  EXPECT_EQ(SafeDictionaryExtension::SafeGetValue(m, "z", 5), 5);
  EXPECT_EQ(SafeDictionaryExtension::SafeGetValue(m, nullKey, 5), 5);
  // With no default given, a missing key yields zero for int.
  EXPECT_EQ(SafeDictionaryExtension::SafeGetValue(m, "z"), 0);
  std::map<std::string, std::optional<int>> opt{{"none", std::nullopt}};
  // A stored null comes back as stored, not as the default.
  EXPECT_EQ(SafeDictionaryExtension::SafeGetValue(opt, "none", std::optional<int>(3)), std::nullopt);
}

TEST(SafeDictionaryExtensionTest, ValueTypeKeysTestOnlyTheValue) {
  std::unordered_map<AdsFormat, std::function<void()>> handlers;
  EXPECT_TRUE(SafeDictionaryExtension::SafeAdd(handlers, AdsFormat::Video, [] {}));
  EXPECT_FALSE(SafeDictionaryExtension::SafeAdd(handlers, AdsFormat::Banner, std::function<void()>()));
  EXPECT_FALSE(SafeDictionaryExtension::SafeSet(handlers, AdsFormat::Video, std::function<void()>()));
  EXPECT_TRUE(SafeDictionaryExtension::Update(handlers, AdsFormat::Interstitial, std::function<void()>()));
  // Video and Interstitial remain: Banner was refused, the refused SafeSet left Video in place,
  // and Update stored an empty function.
  EXPECT_EQ(handlers.size(), 2u);
  SafeDictionaryExtension::SafeRemove(handlers, AdsFormat::Video);
  EXPECT_EQ(handlers.count(AdsFormat::Video), 0u);

  std::map<int, std::string> byNumber;
  EXPECT_TRUE(SafeDictionaryExtension::SafeAdd(byNumber, 0, std::string()));
  // Key 0 counts as a real key, so it is already taken here and the second add is refused.
  EXPECT_FALSE(SafeDictionaryExtension::SafeAdd(byNumber, 0, std::string("again")));
  EXPECT_EQ(SafeDictionaryExtension::SafeGetValue(byNumber, 0, std::string("d")), "");
}

}  // namespace
