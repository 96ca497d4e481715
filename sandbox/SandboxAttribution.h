#pragma once
// Stand-in for the attribution service (IAppsFlyerTracker). Its id of the install is
// made on first use and kept, with whether it already reported once, in
// "sandbox_attribution.json" in the data folder (the service's own storage). Every call
// it gets goes to the analytics call log as {"service": "AppsFlyer", "call": ...}; keys
// only as "keySet".
//
// init fetches the install's conversion data and hands it (or an error) to the callback
// object's IAppsFlyerConversionListener components on the main thread, after
// "sandbox.attribution.delay_s" more seconds. Where the data comes from, by
// "sandbox.attribution.source":
//   "server"    GET <sandbox.attribution.url>v1/conversion/<app id>?device_id=<id>[&user=<kind>]
//               with the key in the "Authorization" header; the local stand-in server
//               answers with its record for that kind of user (its attribution.json;
//               without a kind, the kind the server's file names);
//   "settings"  the built-in record of the kind, with every setting
//               "sandbox.attribution.conversion.<field>" laid over it;
//   "none"      nothing is ever reported.
// The kind is "sandbox.attribution.user": "organic", "campaign" or empty (default: the
// server's choice; organic for the settings source). A record
// without "is_first_launch" gets true on the install's first report and false after.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/IAppsFlyerTracker.h"
#include "engine/net/HttpRequestHandle.h"

namespace engine {
class Engine;
}
class AnalyticsCallLog;

class SandboxAttribution : public IAppsFlyerTracker {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr const char* kStateFile = "sandbox_attribution.json";
  static constexpr int64_t kMaxReplyBytes = 64 * 1024;

  SandboxAttribution(engine::Engine& engine, std::weak_ptr<AnalyticsCallLog> log);

  std::string getAppsFlyerId() override;
  void setIsDebug(bool debug) override;
  void setAppsFlyerKey(const std::string& key) override;
  void setCustomerUserID(const std::string& customerUserId) override;
  void setCollectIMEI(bool collect) override;
  void setAppID(const std::string& appId) override;
  void setAndroidIdData(const std::string& androidId) override;
  void init(const std::string& key, const std::string& callbackObjectName) override;

  // Hands over the reports that are due. The engine calls it every frame.
  void Pump(Clock::time_point now = Clock::now());

  // The built-in record of a kind of user ("campaign", anything else organic).
  static nlohmann::ordered_json BuiltInRecord(const std::string& kind);

  // Installs one as the engine's IAppsFlyerTracker and makes the engine pump it.
  static void Install(engine::Engine& engine, std::weak_ptr<AnalyticsCallLog> log);

 private:
  struct Pending {
    Clock::time_point due;
    bool success;
    std::string text;  // the data, or the error
  };
  void Record(const char* call, nlohmann::ordered_json arguments);
  void LoadState();
  void SaveState();
  void FetchFromServer(const std::string& key);
  void Deliver(bool success, std::string text);
  void Report(const Pending& report);
  // The record as reported: "is_first_launch" added when it is missing.
  std::string WithFirstLaunch(nlohmann::ordered_json record) const;

  engine::Engine& engine_;
  std::weak_ptr<AnalyticsCallLog> log_;
  std::filesystem::path stateFile_;
  bool stateLoaded_ = false;
  std::string id_;
  bool reported_ = false;
  std::string appId_;
  std::string callbackObject_;
  bool started_ = false;
  engine::HttpRequestHandle request_;
  std::vector<Pending> pending_;
};
