#pragma once
// The SDK of the network configured as `unity`, as its adapter uses it. Once started
// with the game id it loads the content of every placement by itself, reports each
// placement whose content became ready and each change of a content's state, and
// loads again after a show. Banners load on request. Listener methods and show
// callbacks may be called on any thread; every other call is made on the main thread.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace UnityAdsSdk {

enum class PlacementContentState { Ready = 0, NotAvailable = 1, Disabled = 2, Waiting = 3, NoFill = 4 };
// "Ready", "NotAvailable", "Disabled", "Waiting", "NoFill".
inline std::string ToName(PlacementContentState state) {
  switch (state) {
    case PlacementContentState::Ready: return "Ready";
    case PlacementContentState::NotAvailable: return "NotAvailable";
    case PlacementContentState::Disabled: return "Disabled";
    case PlacementContentState::Waiting: return "Waiting";
    case PlacementContentState::NoFill: return "NoFill";
  }
  return "NotAvailable";
}

enum class ShowResult { Finished = 0, Skipped = 1, Failed = 2 };

enum class BannerPosition { TopCenter = 0, BottomCenter = 1 };

// Values the SDK reads before it starts, by category ("gdpr": "consent" = "true").
struct MetaData {
  std::string category;
  std::map<std::string, std::string> values;
  void Set(const std::string& key, const std::string& value) { values[key] = value; }
};

class MonetizationListener {
 public:
  virtual ~MonetizationListener() = default;
  virtual void OnPlacementContentReady(const std::string& placementId) {}
  virtual void OnPlacementContentStateChange(const std::string& placementId, PlacementContentState previous,
                                             PlacementContentState current) {}
};

// The content of one placement, as it stands when it was asked for.
class ShowAdPlacementContent {
 public:
  virtual ~ShowAdPlacementContent() = default;
  virtual bool IsReady() const = 0;
  // Rewarded content grants its reward when it is watched to the end.
  virtual bool IsRewarded() const = 0;
  // `onStart` when the ad is on screen, then `onFinish` with how it ended (Failed
  // without `onStart` when it could not be shown).
  virtual void Show(std::function<void()> onStart, std::function<void(ShowResult)> onFinish) = 0;
};

class BannerListener {
 public:
  virtual ~BannerListener() = default;
  virtual void OnBannerLoaded(const std::string& placementId) {}
  virtual void OnBannerError(const std::string& message) {}
  virtual void OnBannerShown() {}
  virtual void OnBannerHidden() {}
  virtual void OnBannerClicked() {}
};

class Monetization {
 public:
  virtual ~Monetization() = default;
  virtual void SetMetaData(const MetaData& metaData) = 0;
  virtual void SetListener(std::shared_ptr<MonetizationListener> listener) = 0;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsInitialized() const = 0;
  // The placement's content (ready or not), or null before the SDK started or for an
  // empty id. Asking for a placement the SDK has not loaded yet starts its loading.
  virtual std::shared_ptr<ShowAdPlacementContent> GetPlacementContent(const std::string& placementId) = 0;

  virtual void SetBannerPosition(BannerPosition position) = 0;
  // One banner at a time; a later load replaces the listener.
  virtual void LoadBanner(const std::string& placementId, std::shared_ptr<BannerListener> listener) = 0;
  virtual bool IsBannerLoaded() const = 0;
  virtual void ShowBanner(const std::string& placementId) = 0;
  // Hides the banner; with `destroy` it is unloaded too.
  virtual void HideBanner(bool destroy) = 0;
};

}  // namespace UnityAdsSdk
