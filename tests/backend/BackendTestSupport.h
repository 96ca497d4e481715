#pragma once
// Shared pieces of the backend client tests: a fixture with a fresh engine, its HTTP
// client and every backend cache reset; a device information source with fixed
// answers; and an in-process HTTP server on 127.0.0.1 that records what it is sent.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analytics/MonetizationAppsFlyerManager.h"
#include "backend/Client.h"
#include "backend/IDeviceCommonInfo.h"
#include "backend/NetworkManager.h"
#include "backend/OrvaAPIBaseHelper.h"
#include "backend/OrvaCardsDataCache.h"
#include "backend/OrvaConfigCache.h"
#include "backend/OrvaDeviceCommonInfoFetcher.h"
#include "backend/OrvaNetworkEventHelper.h"
#include "backend/OrvaUserInfoCache.h"
#include "backend/UtcClock.h"
#include "engine/core/Engine.h"
#include "engine/core/Singleton.h"
#include "engine/net/HttpClient.h"
#include "engine/util/Settings.h"
#include "tests/common/EngineTest.h"

namespace backendtest {

using namespace std::chrono_literals;

// Fixed device facts; the fetch answers in the next frame.
class FakeDeviceInfo : public OrvaDeviceInfo::IDeviceCommonInfo {
 public:
  std::string advertiseId = "ad-0001";
  std::string countryCode = "DE";
  int timeZone = 1;
  std::string deviceId = "device-6057";
  std::string model = "TestPhone 3";
  std::string os = "Android 13";
  std::string carrier = "Loopback Mobile";
  std::string savedUserName = "Mia";
  bool fetchOk = true;
  int fetches = 0;

  void StartFetch(std::function<void(bool)> done) override {
    ++fetches;
    bool ok = fetchOk;
    engine::Engine::Get().Post([done, ok] { done(ok); });
  }
  std::string AdvertiseId() override { return advertiseId; }
  std::string CountryCode() override { return countryCode; }
  int TimeZone() override { return timeZone; }
  std::string DeviceId() override { return deviceId; }
  std::string DeviceModel() override { return model; }
  std::string OSTypeVersion() override { return os; }
  std::string Carrier() override { return carrier; }
  std::string DeviceSavedUserName() override { return savedUserName; }
  bool IsVPN() override { return false; }
  std::string MCCMNC() override { return ""; }
  std::string LocalizedModel() override { return ""; }
  std::string NewtworkConfig() override { return ""; }
  bool IsDeviceOutOfControl() override { return false; }
  std::string Platform() override { return "Android"; }
  std::string LocalLanguageCode() override { return "CN"; }
  void DeleteUserFromDevice() override {}
};

// Everything process-wide the backend client keeps, back to its first state.
inline void ResetBackendState() {
  OrvaNetwork::NetworkManager::ResetForTesting();
  OrvaClient::OrvaUserInfoCache::ResetForTesting();
  engine::Singleton<OrvaClient::OrvaConfigCache>::ResetForTesting();
  OrvaClient::OrvaCardsDataCache::ResetForTesting();
  OrvaNetwork::OrvaAPIBaseHelper::ResetForTesting();
  OrvaNetwork::OrvaNetworkEventHelper::Instance().EventLogger = nullptr;
  OrvaDeviceInfo::OrvaDeviceCommonInfoFetcher::Install(nullptr);
  MonetizationAppsFlyerManager::ResetForTesting();
  UtcClock::SetForTesting(std::nullopt);
}

class BackendTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetBackendState();
    device_ = std::make_shared<FakeDeviceInfo>();
    OrvaDeviceInfo::OrvaDeviceCommonInfoFetcher::Install(device_);
    engine::HttpClient::Install(engine());
  }
  void TearDown() override {
    // Requests in flight hold handles of this engine's client.
    ResetBackendState();
    EngineTest::TearDown();
  }

  // Frames until `pred` holds, sleeping on the HTTP client's news in between. False when
  // it does not hold in time (a hang, not a speed check).
  template <class Pred>
  bool RunUntil(Pred pred, std::chrono::seconds limit = 20s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine::HttpClient::Current()->WaitForEvents(10ms);
      Frame();
    }
    return true;
  }

  // Points the client at `origin` + "/api/" and names it.
  void UseBackend(const std::string& origin, const std::string& clientName = "Android_slimetoy") {
    engine().settings().Set("backend.base_url", origin + "/api/");
    OrvaClient::Client::SetClientName(clientName);
  }

  std::shared_ptr<FakeDeviceInfo> device_;
};

// An in-process server on 127.0.0.1 with a free port that records every request and
// answers through `reply` (default: 200 with "{}"). Handlers may wait on Hold().
class RecordingServer {
 public:
  struct Seen {
    std::string method;
    std::string path;    // decoded
    std::string target;  // as sent: path and query, undecoded
    std::string query;   // the raw query text, without '?'
    std::multimap<std::string, std::string> params;
    std::string body;
    httplib::Headers headers;
  };
  using Reply = std::function<void(const httplib::Request&, httplib::Response&)>;

  RecordingServer() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      Seen seen{req.method, req.path, req.target, "", {}, req.body, {}};
      for (const auto& [k, v] : req.params) seen.params.emplace(k, v);
      for (const auto& [k, v] : req.headers) seen.headers.emplace(k, v);
      seen.query = req.target.find('?') == std::string::npos ? "" : req.target.substr(req.target.find('?') + 1);
      Reply reply;
      {
        std::lock_guard lock(mutex_);
        seen_.push_back(seen);
        ++inside_;
        maxInside_ = std::max(maxInside_, inside_);
        reply = reply_;
      }
      wake_.notify_all();
      if (reply)
        reply(req, res);
      else
        res.set_content("{}", "application/json");
      {
        std::lock_guard lock(mutex_);
        --inside_;
      }
    };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~RecordingServer() {
    Release();
    server_.stop();
    thread_.join();
  }

  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void SetReply(Reply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
  }
  // Answers every request with `status`, `body`.
  void SetReply(int status, std::string body) {
    SetReply([status, body](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, "application/json");
    });
  }
  std::vector<Seen> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  int maxInside() const {
    std::lock_guard lock(mutex_);
    return maxInside_;
  }
  int inside() const {
    std::lock_guard lock(mutex_);
    return inside_;
  }
  // Parks the calling handler until Release (or 20 s).
  void Hold() {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, 20s, [this] { return released_; });
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    wake_.notify_all();
  }
  // Waits until `count` handlers are inside at once (or 10 s).
  bool WaitInside(int count) {
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, 10s, [&] { return inside_ >= count; });
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Seen> seen_;
  Reply reply_;
  int inside_ = 0;
  int maxInside_ = 0;
  bool released_ = false;
};

}  // namespace backendtest
