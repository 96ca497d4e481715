#pragma once
// The Chartboost SDK as its adapter uses it: rewarded videos cached, checked and shown
// per location name. A show that cannot happen is reported through the load failure
// event with an impression error. Listener methods may be called on any thread; every
// other call is made on the main thread.

#include <memory>
#include <string>

namespace ChartboostSdk {

enum class CBImpressionError {
  Internal = 0,
  InternetUnavailable = 1,
  TooManyConnections = 2,
  NetworkFailure = 3,
  NoAdFound = 4,
  SessionNotStarted = 5,
  ImpressionAlreadyVisible = 6,
  VideoUnAvailable = 7,
  ErrorPlayingVideo = 8,
  AssetsDownloadFailure = 9,
};
// The error's name ("NoAdFound").
inline std::string ToName(CBImpressionError error) {
  switch (error) {
    case CBImpressionError::Internal: return "Internal";
    case CBImpressionError::InternetUnavailable: return "InternetUnavailable";
    case CBImpressionError::TooManyConnections: return "TooManyConnections";
    case CBImpressionError::NetworkFailure: return "NetworkFailure";
    case CBImpressionError::NoAdFound: return "NoAdFound";
    case CBImpressionError::SessionNotStarted: return "SessionNotStarted";
    case CBImpressionError::ImpressionAlreadyVisible: return "ImpressionAlreadyVisible";
    case CBImpressionError::VideoUnAvailable: return "VideoUnAvailable";
    case CBImpressionError::ErrorPlayingVideo: return "ErrorPlayingVideo";
    case CBImpressionError::AssetsDownloadFailure: return "AssetsDownloadFailure";
  }
  return "Internal";
}

enum class CBPIDataUseConsent { Unknown = 0, NoBehavioral = 1, YesBehavioral = 2 };

class Listener {
 public:
  virtual ~Listener() = default;
  virtual void didInitialize(bool status) {}
  virtual void didCacheRewardedVideo(const std::string& location) {}
  virtual void didFailToLoadRewardedVideo(const std::string& location, CBImpressionError error) {}
  virtual void didDisplayRewardedVideo(const std::string& location) {}
  virtual void didClickRewardedVideo(const std::string& location) {}
  virtual void didCompleteRewardedVideo(const std::string& location, int reward) {}
  virtual void didDismissRewardedVideo(const std::string& location) {}
  virtual void didCloseRewardedVideo(const std::string& location) {}
};

class Chartboost {
 public:
  virtual ~Chartboost() = default;
  virtual void SetListener(std::shared_ptr<Listener> listener) = 0;
  virtual void setPIDataUseConsent(CBPIDataUseConsent consent) = 0;
  // Starts the SDK with the app id and the app signature.
  virtual void Init(const std::string& appId, const std::string& appSignature) = 0;
  virtual void cacheRewardedVideo(const std::string& location) = 0;
  virtual bool hasRewardedVideo(const std::string& location) const = 0;
  virtual void showRewardedVideo(const std::string& location) = 0;
};

}  // namespace ChartboostSdk
