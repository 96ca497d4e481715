// The per-id stores of loaded ad objects: saving ignores empty ids and absent ads, and
// the playable search prefers the asked id, then any other valid one.

#include <gtest/gtest.h>

#include "ads/OrvaAdTurkMonetizationAdsStoreHelper.h"

namespace {

struct FakeAd {
  bool valid = true;
};

TEST(OrvaAdTurkMonetizationAdsStoreHelperTest, SavesReplacesAndFindsAPlayableAd) {
  OrvaAdTurkMonetizationAdsStoreHelper<FakeAd, FakeAd> store;
  auto valid = [](const FakeAd& ad) { return ad.valid; };
  store.SaveVideoAd("", std::make_shared<FakeAd>());
  store.SaveVideoAd("A", nullptr);
  EXPECT_FALSE(store.HasVideoAd(""));
  EXPECT_FALSE(store.HasVideoAd("A"));
  EXPECT_EQ(store.FindPlayableVideoId("A", valid), std::nullopt);

  auto stale = std::make_shared<FakeAd>(FakeAd{false});
  store.SaveVideoAd("A", stale);
  store.SaveVideoAd("B", std::make_shared<FakeAd>());
  EXPECT_EQ(store.SafeGetVideoAd("A"), stale);
  EXPECT_EQ(store.SafeGetVideoAd("C"), nullptr);
  // The asked id is stale: another valid one serves.
  EXPECT_EQ(store.FindPlayableVideoId("A", valid), std::optional<std::string>("B"));
  EXPECT_EQ(store.FindPlayableVideoId("B", valid), std::optional<std::string>("B"));
  store.SaveVideoAd("A", std::make_shared<FakeAd>());  // replaced by a fresh one
  EXPECT_EQ(store.FindPlayableVideoId("A", valid), std::optional<std::string>("A"));
  store.RemoveVideoAd("A");
  store.RemoveVideoAd("B");
  EXPECT_EQ(store.FindPlayableVideoId("A", valid), std::nullopt);
  // The interstitial store is a store of its own.
  store.SaveInterstitialAd("A", std::make_shared<FakeAd>());
  EXPECT_TRUE(store.HasInterstitialAd("A"));
  EXPECT_FALSE(store.HasVideoAd("A"));
}

}  // namespace
