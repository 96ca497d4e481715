#pragma once
// The backend connection: sends requests through the engine's HTTP client, keeps the
// requests in flight by tag ("1" for the first request of the run, then "2", ...), and
// turns each outcome into the reply text or a NetworkError:
//   2xx reply                 OnSuccess with the body
//   other status              Error, the status, "<status message>:<body>"
//   no connection, bad URL    Error, 0, what went wrong ("No Exception" when unknown)
//   aborted                   Aborted, 0, "Request Aborted!"
//   connect time-out          ConnectionTimedOut, 0, "Connection Timed Out!"
//   request time-out          TimedOut, 0, "Processing the request Timed Out!"
// At most NetworkConst::MaxConnectionPerServer requests run per server at a time (the
// rest wait, in order); each has NetworkConst's time-outs. Signature values in URLs are
// masked in log lines and records.
//
// Process-wide instance, created under a lock; everything else is main-thread only.
// Callbacks run on the main thread, never inside Post, Get or an abort call: an abort
// reports Aborted in the next frame.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "backend/NetworkError.h"
#include "engine/core/Singleton.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpRequestHandle.h"
#include "engine/net/HttpResponse.h"

namespace OrvaNetwork {

class NetworkManager {
 public:
  using OnSuccess = std::function<void(const std::string& text)>;
  using OnFail = std::function<void(ErrorState state, int32_t code, const std::string& message)>;

  // One request of this run, for the automation dump.
  struct RequestRecord {
    std::string tag;
    std::string method;   // "POST" or "GET"
    std::string uri;      // with the signature masked
    std::string name;     // the operation's type name, when the request layer gave one
    std::string route;    // the route below the base URL, when the request layer gave one
    std::string outcome;  // "pending", "success", or the error's text form
  };
  static constexpr size_t kMaxRecords = 256;

  static NetworkManager& Instance();

  bool isDebug = true;

  // Replaces the headers sent with every request; null keeps the current ones.
  void ConfigHTTPHeader(const std::map<std::string, std::string>* headers);
  const std::map<std::string, std::string>& httpHeaders() const { return _HttpHeaders; }

  // Send `body` (UTF-8) to `uri` with POST, or GET `uri`. Return the new tag.
  std::string Post(const std::string& uri, const std::string& body, OnSuccess onSuccess, OnFail onFail);
  std::string Get(const std::string& uri, OnSuccess onSuccess, OnFail onFail);
  // Aborts and forgets the request of `tag` (unknown tags are ignored); its fail
  // callback reports Aborted in the next frame.
  void AbortRequest(const std::string& tag);
  void AbortAll();

  bool IsInFlight(const std::string& tag) const { return _HttpRequests.count(tag) != 0; }
  size_t inFlightCount() const { return _HttpRequests.size(); }
  // Requests handed to the HTTP client and not yet completed.
  size_t sentCount() const;
  int64_t lastRequestId() const { return lastRequestId_; }

  // Adds the operation's name and route to the record of `tag`.
  void DescribeRequest(const std::string& tag, const std::string& name, const std::string& route);
  // This run's requests, oldest first (the last kMaxRecords).
  const std::deque<RequestRecord>& requests() const { return records_; }

  // `uri` with the value of every "accesskey" query parameter replaced by "***".
  static std::string MaskedUri(const std::string& uri);
  // The NetworkError for an outcome that is not a 2xx reply.
  static NetworkError HandleFailRequest(const engine::HttpResponse& response);

  // Overrides the connect and request time-outs in seconds. Tests only.
  void SetTimeoutsForTesting(double connectSeconds, double requestSeconds);
  // Drops the instance: requests in flight are aborted without callbacks. Tests only.
  static void ResetForTesting();

 private:
  friend class engine::Singleton<NetworkManager>;
  NetworkManager() = default;

  struct InFlight {
    engine::HttpRequest request;
    engine::HttpRequestHandle handle;
    OnSuccess onSuccess;
    OnFail onFail;
    std::string server;  // scheme, host and port
    bool sent = false;
  };

  std::string Send(engine::HttpMethod method, const std::string& uri, const std::string& body, OnSuccess onSuccess,
                   OnFail onFail);
  // Hands waiting requests of `server` to the HTTP client while it has a free slot.
  void StartWaiting(const std::string& server);
  void Transmit(const std::string& tag, InFlight& entry);
  void HandleTextCallback(const std::string& tag, const engine::HttpResponse& response);
  // Takes `tag` out of the map and its server's queue; returns whether it was there.
  bool Forget(const std::string& tag, InFlight& out);
  void Record(const std::string& tag, const std::string& outcome);

  std::map<std::string, InFlight> _HttpRequests;
  std::map<std::string, std::string> _HttpHeaders;
  int64_t lastRequestId_ = 0;
  std::map<std::string, std::deque<std::string>> waiting_;  // server -> tags, oldest first
  std::map<std::string, int> sentPerServer_;
  std::deque<RequestRecord> records_;
  double connectTimeout_ = 0;
  double requestTimeout_ = 0;
};

}  // namespace OrvaNetwork
