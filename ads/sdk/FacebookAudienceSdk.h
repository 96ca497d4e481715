#pragma once
// The Facebook Audience Network SDK as its adapter uses it: one ad object per
// placement id and format, loaded, checked for validity, shown and disposed one by one.
// Listener methods may be called on any thread; every other call is made on the main
// thread.

#include <memory>
#include <string>

namespace FacebookAudienceSdk {

enum class AdSize { BANNER_HEIGHT_50 = 0 };

class RewardedVideoAdListener {
 public:
  virtual ~RewardedVideoAdListener() = default;
  virtual void RewardedVideoAdDidLoad() {}
  virtual void RewardedVideoAdDidFailWithError(const std::string& error) {}
  virtual void RewardedVideoAdWillLogImpression() {}
  virtual void RewardedVideoAdDidClick() {}
  // Watched to the end: the reward is earned.
  virtual void RewardedVideoAdComplete() {}
  virtual void RewardedVideoAdDidClose() {}
};

class InterstitialAdListener {
 public:
  virtual ~InterstitialAdListener() = default;
  virtual void InterstitialAdDidLoad() {}
  virtual void InterstitialAdDidFailWithError(const std::string& error) {}
  virtual void InterstitialAdWillLogImpression() {}
  virtual void InterstitialAdDidClick() {}
  virtual void InterstitialAdDidClose() {}
};

class AdViewListener {
 public:
  virtual ~AdViewListener() = default;
  virtual void AdViewDidLoad() {}
  virtual void AdViewDidFailWithError(const std::string& error) {}
  virtual void AdViewWillLogImpression() {}
  virtual void AdViewDidClick() {}
};

class RewardedVideoAd {
 public:
  virtual ~RewardedVideoAd() = default;
  virtual void SetListener(std::shared_ptr<RewardedVideoAdListener> listener) = 0;
  virtual void LoadAd() = 0;
  // Loaded, not shown yet and not expired. Any thread.
  virtual bool IsValid() const = 0;
  virtual bool Show() = 0;
  virtual void Dispose() = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void SetListener(std::shared_ptr<InterstitialAdListener> listener) = 0;
  virtual void LoadAd() = 0;
  virtual bool IsValid() const = 0;
  virtual bool Show() = 0;
  virtual void Dispose() = 0;
};

class AdView {
 public:
  virtual ~AdView() = default;
  virtual void SetListener(std::shared_ptr<AdViewListener> listener) = 0;
  virtual void LoadAd() = 0;
  // Shows the loaded banner `y` screen pixels below the top edge.
  virtual bool Show(double y) = 0;
  virtual void Dispose() = 0;
};

class AudienceNetwork {
 public:
  virtual ~AudienceNetwork() = default;
  // Ads for this device are test ads.
  virtual void AddTestDevice(const std::string& deviceIdHash) = 0;
  virtual void SetMixedAudience(bool mixedAudience) = 0;
  virtual std::shared_ptr<RewardedVideoAd> CreateRewardedVideoAd(const std::string& placementId) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& placementId) = 0;
  virtual std::shared_ptr<AdView> CreateAdView(const std::string& placementId, AdSize size) = 0;
};

}  // namespace FacebookAudienceSdk
