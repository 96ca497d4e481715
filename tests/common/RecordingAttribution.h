#pragma once
// Test double of the attribution service (IAppsFlyerTracker): keeps every call as
// "name(argument)" in order, runs `onInit` inside init (to look at the app's state at
// that moment), and reports conversion data only when a test calls Report/Fail, to the
// callback object init named.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/IAppsFlyerConversionListener.h"
#include "analytics/IAppsFlyerTracker.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace testing_support {

class RecordingAttribution : public IAppsFlyerTracker {
 public:
  // Installs a new double as `engine`'s IAppsFlyerTracker.
  static std::shared_ptr<RecordingAttribution> Install(engine::Engine& engine) {
    auto double_ = std::make_shared<RecordingAttribution>();
    engine.InstallService<IAppsFlyerTracker>(double_);
    return double_;
  }

  std::string id = "1700000000000-1234567890123456789";
  std::vector<std::string> calls;
  std::function<void()> onInit;
  std::string callbackObject;

  std::string getAppsFlyerId() override {
    calls.push_back("getAppsFlyerId()");
    return id;
  }
  void setIsDebug(bool debug) override {
    calls.push_back(std::string("setIsDebug(") + (debug ? "true" : "false") + ")");
  }
  void setAppsFlyerKey(const std::string& key) override { calls.push_back("setAppsFlyerKey(" + key + ")"); }
  void setCustomerUserID(const std::string& customerUserId) override {
    calls.push_back("setCustomerUserID(" + customerUserId + ")");
  }
  void setCollectIMEI(bool collect) override {
    calls.push_back(std::string("setCollectIMEI(") + (collect ? "true" : "false") + ")");
  }
  void setAppID(const std::string& appId) override { calls.push_back("setAppID(" + appId + ")"); }
  void setAndroidIdData(const std::string& androidId) override {
    calls.push_back("setAndroidIdData(" + androidId + ")");
  }
  void init(const std::string& key, const std::string& callbackObjectName) override {
    calls.push_back("init(" + key + ", " + callbackObjectName + ")");
    callbackObject = callbackObjectName;
    if (onInit) onInit();
  }

  // Hands `data` (or an error) to the callback object's listeners; false when there is
  // no such object or it has none.
  bool Report(const std::string& data) {
    return Each([&](IAppsFlyerConversionListener& l) { l.didReceiveConversionData(data); });
  }
  bool Fail(const std::string& error) {
    return Each([&](IAppsFlyerConversionListener& l) { l.didReceiveConversionDataWithError(error); });
  }

 private:
  bool Each(const std::function<void(IAppsFlyerConversionListener&)>& call) {
    engine::GameObject* object = engine::Engine::Get().world().Find(callbackObject);
    if (!object) return false;
    auto listeners = object->GetComponents<IAppsFlyerConversionListener>();
    for (IAppsFlyerConversionListener* l : listeners) call(*l);
    return !listeners.empty();
  }
};

}  // namespace testing_support
