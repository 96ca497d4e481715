#pragma once
// The registry of the event SDK's HTTP requests, over the engine's HTTP client. Every
// request gets the id "postid_" (or "getid_") followed by the current UTC time text with
// milliseconds; a later request of the same millisecond gets that id with "_2", "_3",
// ... appended, so requests never displace each other. At most MaxConnectionPerServer
// requests per server (scheme, host and port) run at once; more wait their turn in the
// order they were made. Each request has a connect timeout of ConnectionTimeout and a
// whole-request timeout of RequestTimeout.
//
// Outcomes, always on the main thread and never inside the call that made or aborted
// the request:
//   status 200 to 299, or 304             onSuccess(response text)
//   any other status                      onFail(Error, status, "<status message>:<response text>")
//   transfer error                        onFail(Error, 0, error text)
//   aborted (AbortRequest, AbortAll,      onFail(Aborted, 0, "Request Aborted!")
//   or the client going)
//   no connection in time                 onFail(ConnectionTimedOut, 0, "Connection Timed Out!")
//   no complete answer in time            onFail(TimedOut, 0, "Processing the request Timed Out!")
// Main thread only (the instance is created under a lock).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "analytics/PavoEventNetworkConst.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpRequestHandle.h"

namespace engine {
struct HttpResponse;
}

namespace PavoEventSystem {

class PavoEventNetworkManager {
 public:
  using SuccessCallback = std::function<void(const std::string& response)>;
  using FailCallback = std::function<void(ErrorState state, int code, const std::string& message)>;

  // Reply bodies larger than this fail the request.
  static constexpr int64_t kMaxResponseBytes = 1 << 20;

  static PavoEventNetworkManager& Instance();

  // Sends `body` (raw bytes) to `uri` with every header of the header set; returns the
  // request id.
  std::string Post(const std::string& uri, const std::string& body, SuccessCallback onSuccess, FailCallback onFail);
  std::string Get(const std::string& uri, SuccessCallback onSuccess, FailCallback onFail);
  void AbortRequest(const std::string& id);
  void AbortAll();
  // Replaces the header set when `headers` is given; nothing otherwise.
  void ConfigHTTPHeader(const std::optional<std::map<std::string, std::string>>& headers);

  const std::map<std::string, std::string>& headers() const { return _HttpHeaders; }
  bool IsRegistered(const std::string& id) const { return _HttpRequests.count(id) != 0; }
  size_t registeredCount() const { return _HttpRequests.size(); }
  // Requests of that server ("http://127.0.0.1:8765") on the wire now.
  int RunningFor(const std::string& server) const;

  // The server part of a URL: scheme, host and port, lower-cased.
  static std::string ServerOf(const std::string& uri);

  static void ResetForTesting();

 private:
  struct Entry {
    uint64_t serial = 0;
    std::string server;
    engine::HttpRequest request;
    engine::HttpRequestHandle handle;
    bool running = false;
    SuccessCallback onSuccess;
    FailCallback onFail;
  };

  std::string Register(const char* prefix, engine::HttpRequest request, SuccessCallback onSuccess, FailCallback onFail);
  void Start(const std::string& id, Entry& entry);
  void StartWaiting(const std::string& server);
  void Finish(const std::string& id, uint64_t serial, const engine::HttpResponse& response);
  static void FailLater(FailCallback onFail, ErrorState state, int code, std::string message);

  std::map<std::string, Entry> _HttpRequests;
  std::map<std::string, std::string> _HttpHeaders{{"Content-Type", "application/json"}};
  uint64_t nextSerial_ = 1;
};

}  // namespace PavoEventSystem
