#pragma once
// The IronSource SDK in its demand-only mode, as its adapter uses it: every ad unit is
// started with the app key, and ads are loaded, checked and shown per instance id. Its
// events reach the app only while its events bridge is attached to a scene object
// (AttachEventsBridge). Listener methods may be called on any thread; every other call
// is made on the main thread.

#include <memory>
#include <string>

namespace engine {
class GameObject;
}

namespace IronSourceSdk {

enum class AdUnit { REWARDED_VIDEO = 0, INTERSTITIAL = 1 };

struct IronSourceError {
  int code = 0;
  std::string description;
  // "description (code N)".
  std::string ToString() const { return description + " (code " + std::to_string(code) + ")"; }
};

class DemandOnlyListener {
 public:
  virtual ~DemandOnlyListener() = default;
  virtual void onRewardedVideoAdLoadedDemandOnlyEvent(const std::string& instanceId) {}
  virtual void onRewardedVideoAdLoadFailedDemandOnlyEvent(const std::string& instanceId, const IronSourceError& error) {
  }
  virtual void onRewardedVideoAdOpenedDemandOnlyEvent(const std::string& instanceId) {}
  virtual void onRewardedVideoAdRewardedDemandOnlyEvent(const std::string& instanceId) {}
  virtual void onRewardedVideoAdClosedDemandOnlyEvent(const std::string& instanceId) {}
  virtual void onRewardedVideoAdShowFailedDemandOnlyEvent(const std::string& instanceId, const IronSourceError& error) {
  }
  virtual void onRewardedVideoAdClickedDemandOnlyEvent(const std::string& instanceId) {}

  virtual void onInterstitialAdReadyDemandOnlyEvent(const std::string& instanceId) {}
  virtual void onInterstitialAdLoadFailedDemandOnlyEvent(const std::string& instanceId, const IronSourceError& error) {}
  virtual void onInterstitialAdOpenedDemandOnlyEvent(const std::string& instanceId) {}
  virtual void onInterstitialAdClosedDemandOnlyEvent(const std::string& instanceId) {}
  virtual void onInterstitialAdShowFailedDemandOnlyEvent(const std::string& instanceId, const IronSourceError& error) {}
  virtual void onInterstitialAdClickedDemandOnlyEvent(const std::string& instanceId) {}
};

class Agent {
 public:
  virtual ~Agent() = default;
  virtual void setConsent(bool consent) = 0;
  // Adds the SDK's events bridge to `host` (a scene object that survives scene changes).
  virtual void AttachEventsBridge(engine::GameObject& host) = 0;
  virtual void onApplicationPause(bool paused) = 0;
  // Checks the integration and writes what it finds to the log.
  virtual void validateIntegration() = 0;
  virtual void setListener(std::shared_ptr<DemandOnlyListener> listener) = 0;
  virtual void initISDemandOnly(const std::string& appKey, AdUnit adUnit) = 0;

  virtual void loadISDemandOnlyRewardedVideo(const std::string& instanceId) = 0;
  virtual bool isISDemandOnlyRewardedVideoAvailable(const std::string& instanceId) const = 0;
  virtual void showISDemandOnlyRewardedVideo(const std::string& instanceId) = 0;

  virtual void loadISDemandOnlyInterstitial(const std::string& instanceId) = 0;
  virtual bool isISDemandOnlyInterstitialReady(const std::string& instanceId) const = 0;
  virtual void showISDemandOnlyInterstitial(const std::string& instanceId) = 0;
};

}  // namespace IronSourceSdk
