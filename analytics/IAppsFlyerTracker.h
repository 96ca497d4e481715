#pragma once
// The attribution service (outside the system): it tells whether the install came
// from an ad campaign. The app installs an implementation as an engine service
// (engine::Engine::Service<IAppsFlyerTracker>); without one, attribution is skipped and
// the attribution manager keeps its saved data or the organic defaults.
//
// After init the service fetches the install's conversion data and reports it, on the
// main thread, to the components of the scene object named by `callbackObjectName`
// that implement IAppsFlyerConversionListener: once per init, either the data or an
// error. Main thread only.

#include <string>

class IAppsFlyerTracker {
 public:
  virtual ~IAppsFlyerTracker() = default;

  // The service's id of this install; the same for the whole install.
  virtual std::string getAppsFlyerId() = 0;
  virtual void setIsDebug(bool debug) = 0;
  // The service's key for this app (a credential: never logged).
  virtual void setAppsFlyerKey(const std::string& key) = 0;
  virtual void setCustomerUserID(const std::string& customerUserId) = 0;
  virtual void setCollectIMEI(bool collect) = 0;
  virtual void setAppID(const std::string& appId) = 0;
  virtual void setAndroidIdData(const std::string& androidId) = 0;
  virtual void init(const std::string& key, const std::string& callbackObjectName) = 0;
};
