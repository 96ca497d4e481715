#pragma once
// Loaded ad objects of one network kept per placement id, one store for rewarded
// videos and one for interstitials. Adapters whose network hands out an ad object per
// loaded ad keep them here until they are shown or go stale. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

template <class TVideoAd, class TInterstitialAd>
class OrvaAdTurkMonetizationAdsStoreHelper {
 public:
  using Validity = std::function<bool(const TVideoAd&)>;
  using InterstitialValidity = std::function<bool(const TInterstitialAd&)>;

  // Inserts or replaces; an empty id or an absent ad is ignored.
  void SaveVideoAd(const std::string& placementId, std::shared_ptr<TVideoAd> ad) { Save(_videoAds, placementId, ad); }
  void RemoveVideoAd(const std::string& placementId) { _videoAds.erase(placementId); }
  bool HasVideoAd(const std::string& placementId) const { return _videoAds.count(placementId) > 0; }
  // The stored ad, or null.
  std::shared_ptr<TVideoAd> SafeGetVideoAd(const std::string& placementId) const { return Get(_videoAds, placementId); }
  // The stored ad; the id must be stored.
  std::shared_ptr<TVideoAd> GetVideoAd(const std::string& placementId) const { return _videoAds.at(placementId); }
  // `placementId` when its ad passes `valid`, else any other stored id whose ad passes
  // (in id order), else none.
  std::optional<std::string> FindPlayableVideoId(const std::string& placementId, const Validity& valid) const {
    return FindPlayable(_videoAds, placementId, valid);
  }

  void SaveInterstitialAd(const std::string& placementId, std::shared_ptr<TInterstitialAd> ad) {
    Save(_interstitialAds, placementId, ad);
  }
  void RemoveInterstitialAd(const std::string& placementId) { _interstitialAds.erase(placementId); }
  bool HasInterstitialAd(const std::string& placementId) const { return _interstitialAds.count(placementId) > 0; }
  std::shared_ptr<TInterstitialAd> SafeGetInterstitialAd(const std::string& placementId) const {
    return Get(_interstitialAds, placementId);
  }
  std::shared_ptr<TInterstitialAd> GetInterstitialAd(const std::string& placementId) const {
    return _interstitialAds.at(placementId);
  }
  std::optional<std::string> FindPlayableInterstitialId(const std::string& placementId,
                                                        const InterstitialValidity& valid) const {
    return FindPlayable(_interstitialAds, placementId, valid);
  }

 private:
  template <class T>
  static void Save(std::map<std::string, std::shared_ptr<T>>& store, const std::string& id, std::shared_ptr<T> ad) {
    if (id.empty() || !ad) return;
    store[id] = std::move(ad);
  }
  template <class T>
  static std::shared_ptr<T> Get(const std::map<std::string, std::shared_ptr<T>>& store, const std::string& id) {
    auto it = store.find(id);
    return it == store.end() ? nullptr : it->second;
  }
  template <class T, class F>
  static std::optional<std::string> FindPlayable(const std::map<std::string, std::shared_ptr<T>>& store,
                                                 const std::string& id, const F& valid) {
    if (auto it = store.find(id); it != store.end() && it->second && valid(*it->second)) return id;
    for (const auto& [other, ad] : store)
      if (other != id && ad && valid(*ad)) return other;
    return std::nullopt;
  }

  std::map<std::string, std::shared_ptr<TVideoAd>> _videoAds;
  std::map<std::string, std::shared_ptr<TInterstitialAd>> _interstitialAds;
};
