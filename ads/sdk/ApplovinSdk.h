#pragma once
// The AppLovin SDK as its adapter uses it. It loads one rewarded ad, one interstitial
// and one banner at a time (per zone id) and reports everything as short texts sent
// to the scene object named with SetUnityAdListener: the object's component that is an
// EventReceiver gets each text on the main thread. Every call is made on the main
// thread.

#include <string>

namespace ApplovinSdk {

// Event texts, rewarded: "LOADEDREWARDED", "LOADREWARDEDFAILED", "DISPLAYEDREWARDED",
// "VIDEOBEGAN", "VIDEOSTOPPED", "CLICKED", "REWARDAPPROVED", "USERCLOSEDEARLY",
// "REWARDTIMEOUT", "HIDDENREWARDED"; interstitial: "LOADEDINTER", "LOADINTERFAILED",
// "DISPLAYEDINTER", "VIDEOBEGAN", "VIDEOSTOPPED", "CLICKED", "HIDDENINTER"; banner:
// "LOADEDBANNER", "LOADBANNERFAILED", "DISPLAYEDBANNER", "DISPLAYFAILED",
// "HIDDENBANNER", "OPENEDFULLSCREEN", "CLOSEDFULLSCREEN", "LEFTAPPLICATION", "CLICKED".
class EventReceiver {
 public:
  virtual ~EventReceiver() = default;
  virtual void onAppLovinEventReceived(const std::string& ev) = 0;
};

class AppLovin {
 public:
  virtual ~AppLovin() = default;
  virtual void SetSdkKey(const std::string& sdkKey) = 0;
  virtual void InitializeSdk() = 0;
  // Name of the scene object whose EventReceiver gets the event texts.
  virtual void SetUnityAdListener(const std::string& objectName) = 0;
  virtual void SetVerboseLoggingOn(bool on) = 0;
  virtual void SetTestAdsEnabled(bool enabled) = 0;
  virtual void SetHasUserConsent(const std::string& consent) = 0;

  virtual void LoadRewardedInterstitial(const std::string& zoneId) = 0;
  virtual bool IsIncentInterstitialReady(const std::string& zoneId) const = 0;
  virtual void ShowRewardedInterstitial(const std::string& zoneId) = 0;

  virtual void PreloadInterstitial(const std::string& zoneId) = 0;
  virtual bool HasPreloadedInterstitial(const std::string& zoneId) const = 0;
  virtual void ShowInterstitial(const std::string& zoneId) = 0;

  // Puts the banner of `zoneId` at (x, y) screen pixels from the top-left corner,
  // loading it when needed; a position off the screen loads it unseen.
  virtual void ShowAd(const std::string& zoneId, float x, float y) = 0;
  virtual void HideAd() = 0;
};

}  // namespace ApplovinSdk
