/*
 * Connects one ad format to the manager shared by all formats. Events flow from the manager
 * through five listeners, which drop other formats, turn the placement key into its name and call
 * the facade's observers or handler slots. Requests flow the other way, each passed on with the
 * facade's own format added. The listener ids and a weak token of the manager's life are kept from
 * construction so that destruction can undo the subscriptions.
 */
#include "ads/OrvaMonetizationAdsFacade.h"

#include "ads/OrvaMonetizationAdsManager.h"

OrvaMonetizationAdsFacade::OrvaMonetizationAdsFacade(OrvaMonetizationAdsFormat format) : format_(format) {
  OrvaMonetizationAdsManager& m = OrvaMonetizationAdsManager::Instance();
  // The facade lives for the process once created; ResetForTesting drops facades before
  // the manager, and the destructor unsubscribes unless the manager went first (at
  // process exit the two are destroyed in no fixed order).
  manager_ = m.LifeToken();
  // The lambdas hold a raw this, so each listener must be removed before the facade's memory goes
  // away. The class is not copyable, which keeps this and the stored ids belonging to one object.
  // The index given to each event here must match the one used in the destructor.
  listenerIds_[0] = m.MonetizationAdsDidUpdateStatus.AddListener(
      [this](OrvaMonetizationAdsFormat f, OrvaMonetizationAdsPlacementKey key, OrvaMonetizationAdsStatus status) {
        // Observers get a plain bool, so Loading and NotInitialize both arrive as false.
        if (f == format_)
          statusObservers_.Invoke(OrvaMonetizationAdsNames::ToName(key), status == OrvaMonetizationAdsStatus::Ready);
      });
  listenerIds_[1] = m.MonetizationAdsWillStartPlaying.AddListener(
      [this](OrvaMonetizationAdsFormat f, OrvaMonetizationAdsPlatform platform, OrvaMonetizationAdsPlacementKey key,
             std::string id, std::string error) {
        // An unset slot is an empty std::function, and calling one throws, hence the test before
        // the call. The slot is read at event time, so a handler set or replaced after
        // construction takes effect from the next event.
        if (f == format_ && willPlayDelegate)
          willPlayDelegate(platform, OrvaMonetizationAdsNames::ToName(key), id, error);
      });
  listenerIds_[2] = m.MonetizationAdsDidImpression.AddListener(
      [this](OrvaMonetizationAdsFormat f, OrvaMonetizationAdsPlatform platform, OrvaMonetizationAdsPlacementKey key,
             std::string id) {
        if (f == format_ && didImpressionDelegate)
          didImpressionDelegate(platform, OrvaMonetizationAdsNames::ToName(key), id);
      });
  listenerIds_[3] =
      m.MonetizationAdsDidClick.AddListener([this](OrvaMonetizationAdsFormat f, OrvaMonetizationAdsPlatform platform,
                                                   OrvaMonetizationAdsPlacementKey key, std::string id) {
        if (f == format_ && didClickDelegate) didClickDelegate(platform, OrvaMonetizationAdsNames::ToName(key), id);
      });
  listenerIds_[4] = m.MonetizationAdsDidFinished.AddListener(
      [this](OrvaMonetizationAdsFormat f, OrvaMonetizationAdsPlatform platform, OrvaMonetizationAdsPlacementKey key,
             std::string id, bool reward) {
        // The reward flag is passed on unchanged for every format; no check here ties it to video.
        if (f == format_ && didFinishDelegate)
          didFinishDelegate(platform, OrvaMonetizationAdsNames::ToName(key), id, reward);
      });
}

OrvaMonetizationAdsFacade::~OrvaMonetizationAdsFacade() {
  // Both tests come before Instance(): an expired token means the manager that issued the ids is
  // gone and its events with it, so there is nothing to remove, and fetching an instance now could
  // reach a dead object or a different manager.
  if (manager_.expired() || !OrvaMonetizationAdsManager::HasInstance()) return;
  OrvaMonetizationAdsManager& m = OrvaMonetizationAdsManager::Instance();
  m.MonetizationAdsDidUpdateStatus.RemoveListener(listenerIds_[0]);
  m.MonetizationAdsWillStartPlaying.RemoveListener(listenerIds_[1]);
  m.MonetizationAdsDidImpression.RemoveListener(listenerIds_[2]);
  m.MonetizationAdsDidClick.RemoveListener(listenerIds_[3]);
  m.MonetizationAdsDidFinished.RemoveListener(listenerIds_[4]);
}

void OrvaMonetizationAdsFacade::Start(const std::optional<OrvaMonetizationAdsInitializationModel>& model) {
  OrvaMonetizationAdsManager& m = OrvaMonetizationAdsManager::Instance();
  // Configuration comes first so that the request pass works with the settings just given.
  m.ConfigMonetizationAds(format_, model);
  m.WorkDispatcher().RequestMonetizationAds(format_, std::nullopt);
}

bool OrvaMonetizationAdsFacade::IsReady(const std::string& place, bool logEvent) {
  return OrvaMonetizationAdsManager::Instance().IsMonetizationAdsReady(format_, place, logEvent);
}

void OrvaMonetizationAdsFacade::Show(const std::string& place, OrvaMonetizationAdsPlacementKey placementKey) {
  OrvaMonetizationAdsManager::Instance().ShowMonetizationAds(format_, placementKey, place);
}

std::optional<OrvaMonetizationAdsAdCacheItem> OrvaMonetizationAdsFacade::TopPriorityReadyAds(
    OrvaMonetizationAdsPlacementKey placementKey) {
  // Asks the dispatcher directly and returns its answer by value; an empty optional means no ad
  // was found for this key.
  return OrvaMonetizationAdsManager::Instance().WorkDispatcher().GetTopPriorityReadyMonetizationAds(format_,
                                                                                                    placementKey);
}

int OrvaMonetizationAdsFacade::AddObserver(OrvaMonetizationAdsStatusDidUpdateHandler handler) {
  return statusObservers_.AddListener(std::move(handler));
}

void OrvaMonetizationAdsFacade::RemoveObserver(int id) { statusObservers_.RemoveListener(id); }
