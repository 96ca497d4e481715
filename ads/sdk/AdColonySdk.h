#pragma once
// The AdColony SDK as its adapter uses it: configured once with every zone the app
// uses, then one full-screen ad requested per zone at a time. A loaded ad expires after
// a while (OnExpiring) and can no longer be shown. Listener methods may be called on
// any thread; every other call is made on the main thread.

#include <memory>
#include <string>
#include <vector>

namespace AdColonySdk {

struct AppOptions {
  std::string orientation = "all";
  bool disableLogging = false;
  bool testModeEnabled = false;
  bool gdprRequired = false;
};

// A zone and whether its ads grant a reward when watched to the end.
struct Zone {
  std::string zoneId;
  bool rewarded = false;
};

struct AdOptions {
  bool showPrePopup = false;
  bool showPostPopup = false;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual const std::string& ZoneId() const = 0;
  // Any thread.
  virtual bool Expired() const = 0;
};

class Listener {
 public:
  virtual ~Listener() = default;
  virtual void OnRequestInterstitial(std::shared_ptr<InterstitialAd> ad) {}
  virtual void OnRequestInterstitialFailedWithZone(const std::string& zoneId) {}
  virtual void OnOpened(std::shared_ptr<InterstitialAd> ad) {}
  virtual void OnClosed(std::shared_ptr<InterstitialAd> ad) {}
  virtual void OnExpiring(std::shared_ptr<InterstitialAd> ad) {}
  virtual void OnRewardGranted(const std::string& zoneId, bool success, const std::string& name, int amount) {}
  virtual void OnClicked(std::shared_ptr<InterstitialAd> ad) {}
};

class Ads {
 public:
  virtual ~Ads() = default;
  virtual void SetListener(std::shared_ptr<Listener> listener) = 0;
  virtual void Configure(const std::string& appId, const AppOptions& options, const std::vector<Zone>& zones) = 0;
  virtual void RequestInterstitialAd(const std::string& zoneId, const AdOptions& options) = 0;
  // Shows a loaded ad; false (and nothing shown) for an expired one or one the
  // network will not show now.
  virtual bool ShowAd(const std::shared_ptr<InterstitialAd>& ad) = 0;
};

}  // namespace AdColonySdk
