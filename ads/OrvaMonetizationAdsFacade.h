#pragma once
// What the three ad facades share: on construction a facade subscribes to the
// manager's five events (creating the manager) and from then on forwards the events of
// its own format to one readiness observer list and four single handler slots
// (will-play, impression, click, finish; setting one replaces the previous). Main
// thread only.

#include <memory>
#include <optional>
#include <string>

#include "ads/OrvaMonetizationAdsAdCacheItem.h"
#include "ads/OrvaMonetizationAdsHandlers.h"
#include "ads/OrvaMonetizationAdsInitializationModel.h"
#include "engine/ui/UiEvent.h"

class OrvaMonetizationAdsFacade {
 public:
  explicit OrvaMonetizationAdsFacade(OrvaMonetizationAdsFormat format);
  virtual ~OrvaMonetizationAdsFacade();
  OrvaMonetizationAdsFacade(const OrvaMonetizationAdsFacade&) = delete;
  OrvaMonetizationAdsFacade& operator=(const OrvaMonetizationAdsFacade&) = delete;

  OrvaMonetizationAdsFormat Format() const { return format_; }

  OrvaMonetizationAdsWillPlayHandler willPlayDelegate;
  OrvaMonetizationAdsDidImpressionHandler didImpressionDelegate;
  OrvaMonetizationAdsDidClickHandler didClickDelegate;
  OrvaMonetizationAdsDidFinishHandler didFinishDelegate;

 protected:
  // Configures the format (the saved copy when `model` is absent), then a request pass.
  void Start(const std::optional<OrvaMonetizationAdsInitializationModel>& model);
  bool IsReady(const std::string& place, bool logEvent);
  void Show(const std::string& place, OrvaMonetizationAdsPlacementKey placementKey);
  std::optional<OrvaMonetizationAdsAdCacheItem> TopPriorityReadyAds(OrvaMonetizationAdsPlacementKey placementKey);
  // Returns an id for RemoveObserver.
  int AddObserver(OrvaMonetizationAdsStatusDidUpdateHandler handler);
  void RemoveObserver(int id);

 private:
  OrvaMonetizationAdsFormat format_;
  engine::UiEvent<const std::string&, bool> statusObservers_;
  int listenerIds_[5] = {};
  std::weak_ptr<void> manager_;
};
