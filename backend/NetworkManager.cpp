/*
 * Queues requests by server, hands them to the HTTP client while a slot is free, and reports how
 * they ended. Send files an entry under a new tag and queues that tag; StartWaiting takes tags
 * from the queue and Transmit passes their requests on. A reply and an abort both go through
 * Forget, which gives back the slot or the queue place, then refill the server's slots, and then
 * record and report the outcome. The map, the queues and the per-server counts must agree, so
 * entries leave the map through Forget alone.
 */
#include "backend/NetworkManager.h"

#include <cctype>
#include <utility>

#include "backend/NetworkConst.h"
#include "backend/OrvaRemoteConfig.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/util/JsonParse.h"
#include "engine/util/Log.h"

namespace OrvaNetwork {
namespace {

// Runs `fn` at the start of the next frame (at once when no engine runs).
void Later(std::function<void()> fn) {
  if (engine::Engine* e = engine::Engine::TryGet())
    e->Post(std::move(fn));
  else
    fn();
}

// "http://host:port" of a URL, lower case; the whole text when it has no scheme.
std::string ServerOf(const std::string& uri) {
  size_t start = uri.find("://");
  // Steps over "://", whose slashes would otherwise end the server name at the scheme.
  start = start == std::string::npos ? 0 : start + 3;
  size_t end = uri.find_first_of("/?#", start);
  std::string server = uri.substr(0, end);
  // tolower is undefined for negative values, which a plain char above 127 can be, hence the cast.
  for (char& c : server) c = char(std::tolower(static_cast<unsigned char>(c)));
  return server;
}

// A reply body for the log: credentials of a JSON reply (a configuration's keys) masked.
std::string ShownBody(const std::string& text) {
  std::optional<nlohmann::json> parsed = engine::ParseJson(text);
  if (!parsed || !OrvaClient::OrvaRemoteConfig::RedactSecrets(*parsed)) return text;
  // The replace handler puts a substitute character for invalid UTF-8, where the default handler
  // would throw while a log line is being built.
  return parsed->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void DeliverFailure(const std::string& tag, const NetworkError& error, const NetworkManager::OnFail& onFail) {
  engine::Log::Info("!!!Caution!!! Network Fail. " + error.ToString());
  if (onFail)
    onFail(error.state, error.code, error.message);
  else
    engine::Log::Info("With null failCallback.");
}

}  // namespace

NetworkManager& NetworkManager::Instance() {
  NetworkManager& m = engine::Singleton<NetworkManager>::Instance();
  // Both time-outs start at 0, so the first access fills in the defaults; a later value of 0 or
  // less is replaced the same way.
  if (m.connectTimeout_ <= 0) m.connectTimeout_ = NetworkConst::ConnectionTimeout;
  if (m.requestTimeout_ <= 0) m.requestTimeout_ = NetworkConst::RequestTimeout;
  return m;
}

void NetworkManager::ResetForTesting() { engine::Singleton<NetworkManager>::ResetForTesting(); }

void NetworkManager::SetTimeoutsForTesting(double connectSeconds, double requestSeconds) {
  connectTimeout_ = connectSeconds;
  requestTimeout_ = requestSeconds;
}

void NetworkManager::ConfigHTTPHeader(const std::map<std::string, std::string>* headers) {
  if (headers) _HttpHeaders = *headers;
}

std::string NetworkManager::Post(const std::string& uri, const std::string& body, OnSuccess onSuccess, OnFail onFail) {
  return Send(engine::HttpMethod::Post, uri, body, std::move(onSuccess), std::move(onFail));
}

std::string NetworkManager::Get(const std::string& uri, OnSuccess onSuccess, OnFail onFail) {
  return Send(engine::HttpMethod::Get, uri, "", std::move(onSuccess), std::move(onFail));
}

std::string NetworkManager::MaskedUri(const std::string& uri) {
  static const std::string kKey = "accesskey=";
  size_t query = uri.find('?');
  if (query == std::string::npos) return uri;
  std::string out = uri;
  size_t pos = query;
  while ((pos = out.find(kKey, pos)) != std::string::npos) {
    // Looking back one character is in range because the search starts at the "?". The check
    // leaves longer names alone: "?accesskey=ab&c=1" becomes "?accesskey=***&c=1", while
    // "?myaccesskey=ab" stays as it is.
    bool atStart = out[pos - 1] == '?' || out[pos - 1] == '&';
    size_t value = pos + kKey.size();
    if (!atStart) {
      pos = value;
      continue;
    }
    size_t end = out.find_first_of("&#", value);
    if (end == std::string::npos) end = out.size();
    out.replace(value, end - value, "***");
    pos = value + 3;
  }
  return out;
}

size_t NetworkManager::sentCount() const {
  size_t n = 0;
  for (const auto& [tag, entry] : _HttpRequests) n += entry.sent ? 1 : 0;
  return n;
}

std::string NetworkManager::Send(engine::HttpMethod method, const std::string& uri, const std::string& body,
                                 OnSuccess onSuccess, OnFail onFail) {
  ++lastRequestId_;
  std::string tag = std::to_string(lastRequestId_);

  InFlight entry;
  entry.request.method = method;
  entry.request.url = uri;
  entry.request.body = method == engine::HttpMethod::Post ? body : std::string();
  for (const auto& [name, value] : _HttpHeaders) entry.request.headers.emplace_back(name, value);
  entry.request.connectTimeoutSeconds = connectTimeout_;
  entry.request.timeoutSeconds = requestTimeout_;
  entry.request.maxBodyBytes = NetworkConst::MaxReplyBytes;
  entry.onSuccess = std::move(onSuccess);
  entry.onFail = std::move(onFail);
  entry.server = ServerOf(uri);

  // The record is added before anything is sent, so that a failure inside Transmit finds it and
  // can set its outcome.
  records_.push_back({tag, method == engine::HttpMethod::Post ? "POST" : "GET", MaskedUri(uri), "", "", "pending"});
  while (records_.size() > kMaxRecords) records_.pop_front();

  if (IsInFlight(tag)) AbortRequest(tag);
  // Copied first, because the entry is moved into the map on the next line.
  std::string server = entry.server;
  _HttpRequests.emplace(tag, std::move(entry));
  waiting_[server].push_back(tag);
  StartWaiting(server);
  engine::Log::Info("Did Send Request with tag: " + tag);
  return tag;
}

void NetworkManager::StartWaiting(const std::string& server) {
  auto queue = waiting_.find(server);
  while (queue != waiting_.end() && !queue->second.empty() &&
         sentPerServer_[server] < int(NetworkConst::MaxConnectionPerServer)) {
    std::string tag = queue->second.front();
    queue->second.pop_front();
    auto it = _HttpRequests.find(tag);
    if (it == _HttpRequests.end()) continue;
    // Without a client, Transmit forgets the request, and Forget erases the server's queue if it
    // is empty. The iterator would then be invalid, hence the fresh lookup below.
    Transmit(tag, it->second);
    queue = waiting_.find(server);  // the transmission may have changed the maps
  }
  if (queue != waiting_.end() && queue->second.empty()) waiting_.erase(queue);
}

void NetworkManager::Transmit(const std::string& tag, InFlight& entry) {
  engine::HttpClient* client = engine::HttpClient::Current();
  if (!client) {
    // Forget moves the entry here and erases it from the map, so `entry` must not be used after
    // that call.
    InFlight gone;
    Forget(tag, gone);
    NetworkError error{ErrorState::Error, 0, "no HTTP client is installed"};
    Record(tag, error.ToString());
    Later([tag, error, onFail = std::move(gone.onFail)] { DeliverFailure(tag, error, onFail); });
    return;
  }
  // The flag and the count change together: Forget reads the flag to decide whether a slot has to
  // be given back.
  entry.sent = true;
  ++sentPerServer_[entry.server];
  // The handle lives in the map entry, so the callback cannot outlive this manager.
  entry.handle =
      client->Send(entry.request, [this, tag](const engine::HttpResponse& r) { HandleTextCallback(tag, r); });
}

bool NetworkManager::Forget(const std::string& tag, InFlight& out) {
  auto it = _HttpRequests.find(tag);
  if (it == _HttpRequests.end()) return false;
  out = std::move(it->second);
  _HttpRequests.erase(it);
  if (out.sent) {
    // With three requests sent the count goes 3, 2, 1, and the key is erased instead of being kept
    // at 0.
    if (--sentPerServer_[out.server] <= 0) sentPerServer_.erase(out.server);
  } else if (auto q = waiting_.find(out.server); q != waiting_.end()) {
    std::erase(q->second, tag);
    if (q->second.empty()) waiting_.erase(q);
  }
  return true;
}

void NetworkManager::Record(const std::string& tag, const std::string& outcome) {
  // Searches from the newest record, as recent tags are at the back. A tag whose record has been
  // dropped is ignored.
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (it->tag == tag) {
      it->outcome = outcome;
      return;
    }
}

void NetworkManager::DescribeRequest(const std::string& tag, const std::string& name, const std::string& route) {
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (it->tag == tag) {
      it->name = name;
      it->route = route;
      return;
    }
}

NetworkError NetworkManager::HandleFailRequest(const engine::HttpResponse& response) {
  NetworkError error;
  error.state = ErrorState::Error;
  // A 404 with status message "Not Found" and body "oops" gives code 404 and the message "Not
  // Found:oops".
  if (response.finished()) {
    error.code = response.status;
    error.message = response.statusMessage + ":" + response.body;
  }
  switch (response.outcome) {
    case engine::HttpOutcome::Error: error.message = response.error.empty() ? "No Exception" : response.error; break;
    case engine::HttpOutcome::Aborted:
      error.state = ErrorState::Aborted;
      error.message = "Request Aborted!";
      break;
    case engine::HttpOutcome::ConnectionTimedOut:
      error.state = ErrorState::ConnectionTimedOut;
      error.message = "Connection Timed Out!";
      break;
    case engine::HttpOutcome::TimedOut:
      error.state = ErrorState::TimedOut;
      error.message = "Processing the request Timed Out!";
      break;
    case engine::HttpOutcome::Finished: break;
  }
  return error;
}

void NetworkManager::HandleTextCallback(const std::string& tag, const engine::HttpResponse& response) {
  InFlight entry;
  // A tag that has already been aborted is no longer in the map, so a late reply ends here and the
  // request does not report twice.
  if (!Forget(tag, entry)) return;
  // The freed slot goes to the next waiting request before the callbacks may send more.
  StartWaiting(entry.server);
  engine::Log::Info("Request Returned: " + MaskedUri(entry.request.url));
  if (response.ok()) {
    Record(tag, "success");
    engine::Log::Info("Request Succeed: " + ShownBody(response.body));
    if (entry.onSuccess)
      entry.onSuccess(response.body);
    else
      engine::Log::Info("With null successCallback.");
    return;
  }
  NetworkError error = HandleFailRequest(response);
  Record(tag, error.ToString());
  DeliverFailure(tag, error, entry.onFail);
}

void NetworkManager::AbortRequest(const std::string& tag) {
  InFlight entry;
  if (!Forget(tag, entry)) return;
  // Comes after Forget, so a callback caused by the abort finds no entry and cannot report a
  // second outcome.
  entry.handle.Abort();
  StartWaiting(entry.server);
  engine::HttpResponse aborted;
  aborted.outcome = engine::HttpOutcome::Aborted;
  NetworkError error = HandleFailRequest(aborted);
  Record(tag, error.ToString());
  std::string uri = MaskedUri(entry.request.url);
  // The callback waits for the next frame, when the local entry is gone, so the lambda holds its
  // own copies and takes over the fail callback.
  Later([tag, uri, error, onFail = std::move(entry.onFail)] {
    engine::Log::Info("Request Returned: " + uri);
    DeliverFailure(tag, error, onFail);
  });
}

void NetworkManager::AbortAll() {
  // The tags are collected first because AbortRequest erases from the map. Aborting "1" may send a
  // waiting "4", which is then aborted in its own turn.
  std::vector<std::string> tags;
  for (const auto& [tag, entry] : _HttpRequests) tags.push_back(tag);
  for (const std::string& tag : tags) AbortRequest(tag);
}

}  // namespace OrvaNetwork
