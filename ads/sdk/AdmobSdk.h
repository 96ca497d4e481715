#pragma once
// The AdMob SDK as the AdMob adapter uses it: a start call, one rewarded-video object
// for the whole app, and one interstitial object or banner view per ad unit. Listener
// methods may be called on any thread (the SDK's own); an object keeps calling the
// listener it was last given. Every other call is made on the main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace AdmobSdk {

// What travels with every load.
struct AdRequest {
  // Devices that get test ads (ids as the SDK prints them for a device).
  std::vector<std::string> testDevices;
  // Set: the request asks for child-directed treatment (true) or says it is not (false).
  std::optional<bool> tagForChildDirectedTreatment;
};

enum class AdPosition { Top = 0, Bottom = 1 };

// Banner size in density-independent pixels.
struct AdSize {
  int width = 320;
  int height = 50;
  static AdSize Banner() { return {320, 50}; }
};

struct Reward {
  std::string type;
  double amount = 0;
};

// Events of an interstitial or a banner view.
class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void OnAdLoaded() {}
  virtual void OnAdFailedToLoad(const std::string& message) {}
  virtual void OnAdOpening() {}
  virtual void OnAdClosed() {}
  virtual void OnAdLeavingApplication() {}
};

class RewardBasedVideoAdListener : public AdListener {
 public:
  virtual void OnAdStarted() {}
  virtual void OnAdRewarded(const Reward& reward) {}
  virtual void OnAdCompleted() {}
};

// The app's single rewarded-video object: one ad loaded or loading at a time.
class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  virtual void SetListener(std::shared_ptr<RewardBasedVideoAdListener> listener) = 0;
  virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  // A loaded ad waits to be shown. Any thread.
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void SetListener(std::shared_ptr<AdListener> listener) = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  // Frees the object; it reports nothing afterwards.
  virtual void Destroy() = 0;
};

// A banner placed on the screen. Once loaded it refreshes itself now and then and
// reports OnAdLoaded again for each new ad.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void SetListener(std::shared_ptr<AdListener> listener) = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
};

class MobileAds {
 public:
  virtual ~MobileAds() = default;
  // Starts the SDK with the app's id; requests may follow at once.
  virtual void Initialize(const std::string& appId) = 0;
  // The same object on every call.
  virtual std::shared_ptr<RewardBasedVideoAd> RewardBasedVideoAdInstance() = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;
};

}  // namespace AdmobSdk
