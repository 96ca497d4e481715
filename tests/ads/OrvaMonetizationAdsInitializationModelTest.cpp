/*
 * Pins the text form of the ads configuration model and the lookups on it. One filled model from
 * Sample() goes out through ToJsonText and back through FromJsonText, and the numbers and key
 * names seen on the way are fixed, because saved text has to stay readable. Table tests then cover
 * what the reader accepts as missing and what it refuses, with the error text naming the place in
 * the input. The last test checks that lookups hand out pointers into the model, or nullptr when
 * there is no match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/OrvaMonetizationAdsInitializationModel.h"

namespace {

using P = OrvaMonetizationAdsPlatform;

// Fills admob completely, gives facebook a default section and leaves unity without one, so set,
// default and unset sections are all available to the tests. The placement key is left at its
// default, which the JSON test expects to be 0.
OrvaMonetizationAdsInitializationModel Sample() {
  OrvaMonetizationAdsInitializationModel m;
  m.management_config = OrvaMonetizationAdsManagementConfigModel{1200};
  m.SDKs.emplace();
  // The initialisation is positional, so a reordered struct field would land here silently. The
  // numbers 30, 9, 3 and 2 all differ, which lets the JSON test notice two swapped fields.
  m.SDKs->admob = OrvaMonetizationAdsInitializationSDK{"ca-1", "key", true, 30, 9, 3, 2};
  m.SDKs->facebook = OrvaMonetizationAdsInitializationSDK{};
  OrvaMonetizationAdsPlacementModel global;
  // Each entry is platform, id, cap and order: A has cap 2 and order 1, B has cap 1 and order 2.
  global.placementIdModels = {{P::admob, "A", 2, 1}, {P::fb_an, "B", 1, 2}};
  m.placementModels.push_back(global);
  m.internalEventPercentage = 40;
  return m;
}

TEST(OrvaMonetizationAdsInitializationModelTest, JsonUsesTheFieldNamesAndEnumerationNumbers) {
  nlohmann::json j = nlohmann::json::parse(Sample().ToJsonText());
  EXPECT_EQ(j["management_config"]["cap_reset_interval"], 1200);
  EXPECT_EQ(j["SDKs"]["admob"]["app_id"], "ca-1");
  EXPECT_EQ(j["SDKs"]["admob"]["is_child_directed"], true);
  EXPECT_EQ(j["SDKs"]["admob"]["id_failure_retry_interval"], 30);
  EXPECT_EQ(j["SDKs"]["admob"]["id_max_failure_count"], 9);
  EXPECT_EQ(j["SDKs"]["admob"]["id_max_continous_failure_count"], 3);
  EXPECT_EQ(j["SDKs"]["admob"]["max_concurrent_placement_number"], 2);
  // Holds for a null value and for a missing key alike, since operator[] on a non-const json
  // object adds a null for a key it does not find.
  EXPECT_TRUE(j["SDKs"]["unity"].is_null());
  EXPECT_EQ(j["placementModels"][0]["placementKey"], 0);
  EXPECT_EQ(j["placementModels"][0]["placementIdModels"][1]["platform"], 7);  // fb_an
  EXPECT_EQ(j["placementModels"][0]["placementIdModels"][0]["placementId"], "A");
  EXPECT_EQ(j["placementModels"][0]["placementIdModels"][0]["cap"], 2);
  EXPECT_EQ(j["placementModels"][0]["placementIdModels"][0]["placementOrder"], 1);
  EXPECT_EQ(j["internalEventPercentage"], 40);

  std::string error;
  auto back = OrvaMonetizationAdsInitializationModel::FromJsonText(Sample().ToJsonText(), &error);
  ASSERT_TRUE(back) << error;
  // The whole-model comparison also covers fields without a check of their own above, such as the
  // second SDK string and the default facebook section.
  EXPECT_EQ(*back, Sample());
}

TEST(OrvaMonetizationAdsInitializationModelTest, AbsentAndNullParts) {
  struct Row {
    const char* json;
    bool management, sdks;
    size_t placementModels;
  };
  // Absent and null mean the same: no value. An empty object does count as present, so {"SDKs":
  // {}} sets SDKs, and [{}] yields one placement with an empty id list. Unknown keys are passed
  // over.
  const std::vector<Row> rows = {
      {"{}", false, false, 0},
      {R"({"management_config": null, "SDKs": null, "placementModels": null})", false, false, 0},
      {R"({"SDKs": {}, "placementModels": [{}], "unknown": [1, 2]})", false, true, 1},
      {R"({"management_config": {}, "placementModels": [{"placementIdModels": null}]})", true, false, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.json);
    std::string error;
    auto m = OrvaMonetizationAdsInitializationModel::FromJsonText(row.json, &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->management_config.has_value(), row.management);
    EXPECT_EQ(m->SDKs.has_value(), row.sdks);
    ASSERT_EQ(m->placementModels.size(), row.placementModels);
    for (const auto& pm : m->placementModels) EXPECT_TRUE(pm.placementIdModels.empty());
  }
}

TEST(OrvaMonetizationAdsInitializationModelTest, BadInputIsRefusedWithItsPath) {
  struct Row {
    std::string text;
    const char* errorPart;
  };
  // errorPart is matched as a substring, so a bare "config: " pins the path but not the parser's
  // wording. Platform 6 is accepted and 14 refused in the same list, which proves that the index
  // in the path is that of the bad entry, [1].
  const std::vector<Row> rows = {
      {"", "config: "},
      {"not json", "config: "},
      {"[]", "config: must be an object"},
      {R"({"internalEventPercentage": "40"})", "\"internalEventPercentage\" must be an integer"},
      {R"({"SDKs": {"admob": {"app_id": 5}}})", "config.SDKs.admob: \"app_id\" must be a string"},
      {R"({"SDKs": []})", "config.SDKs: must be an object"},
      {R"({"management_config": {"cap_reset_interval": 1.5}})", "config.management_config"},
      {R"({"placementModels": {}})", "\"placementModels\" must be a list of objects"},
      {R"({"placementModels": [{"placementIdModels": [{"platform": 6}, {"platform": 14}]}]})",
       "config.placementModels[0].placementIdModels[1]: \"platform\" must be a platform number"},
      {R"({"placementModels": [{"placementIdModels": [{"platform": -1}]}]})", "must be a platform number"},
      {R"({"placementModels": [{"placementKey": 1}]})", "\"placementKey\" must be a placement key number"},
      {R"({"placementModels": [{"placementIdModels": [{"cap": "3"}]}]})", "\"cap\" must be an integer"},
      {std::string(70, '[') + std::string(70, ']'), "config: "},
      {std::string(OrvaMonetizationAdsInitializationModel::kMaxJsonBytes + 1, ' '), "too large"},
  };
  for (const Row& row : rows) {
    // Cut to 80 characters because the last row is longer than kMaxJsonBytes and would flood a
    // failure message.
    SCOPED_TRACE(row.text.substr(0, 80));
    std::string error;
    EXPECT_FALSE(OrvaMonetizationAdsInitializationModel::FromJsonText(row.text, &error));
    EXPECT_NE(error.find(row.errorPart), std::string::npos) << error;
  }
}

TEST(OrvaMonetizationAdsInitializationModelTest, LookupsFindTheFirstMatch) {
  OrvaMonetizationAdsInitializationModel m = Sample();
  // A second entry with id A, under another platform, makes the search ambiguous; the admob entry
  // comes earlier in the list and must win.
  m.placementModels[0].placementIdModels.push_back({P::unity, "A", 5, 3});
  const OrvaMonetizationAdsPlacementModel* global = m.GetPlacementModel(OrvaMonetizationAdsPlacementKey::global);
  ASSERT_NE(global, nullptr);
  const OrvaMonetizationAdsPlacementIdModel* a = global->GetPlacementIdModelByPlacementId("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->platform, P::admob);
  EXPECT_EQ(global->GetPlacementIdModelByPlacementId("Z"), nullptr);
  EXPECT_EQ(OrvaMonetizationAdsInitializationModel{}.GetPlacementModel(OrvaMonetizationAdsPlacementKey::global),
            nullptr);

  // Comparing addresses shows that the result points into the model, so it is valid only as long
  // as the model is. Platform fb_an is served by the section named facebook.
  EXPECT_EQ(m.SDKs->GetSDKConfig(P::fb_an), &*m.SDKs->facebook);
  // The unity case is nullptr because Sample() sets no unity section; count is an enumerator
  // without a section too.
  for (P none : {P::vungle, P::fyber, P::mintegral, P::count, P::unity}) EXPECT_EQ(m.SDKs->GetSDKConfig(none), nullptr);
}

}  // namespace
