/*
 * Moves each request through one map: registered, running, removed. Post and Get fill a request
 * for Register, which starts it if its server has a free slot and otherwise leaves it waiting in
 * the map. Finish and AbortRequest take the entry out before its caller hears of it, and
 * StartWaiting hands a freed slot to the next in line. The map and the serial counter have no
 * lock, so calls and client answers must share the main thread.
 */
#include "analytics/PavoEventNetworkManager.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <vector>

#include "analytics/PavoEventClock.h"
#include "analytics/PavoEventMainThread.h"
#include "engine/core/Singleton.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpResponse.h"
#include "engine/util/Log.h"

namespace PavoEventSystem {
namespace {

constexpr const char* kAborted = "Request Aborted!";

}  // namespace

PavoEventNetworkManager& PavoEventNetworkManager::Instance() {
  return engine::Singleton<PavoEventNetworkManager>::Instance();
}

void PavoEventNetworkManager::ResetForTesting() { engine::Singleton<PavoEventNetworkManager>::ResetForTesting(); }

std::string PavoEventNetworkManager::ServerOf(const std::string& uri) {
  static const std::regex re(R"(^([A-Za-z][A-Za-z0-9+.-]*://[^/?#]*))");
  std::smatch m;
  std::string server = std::regex_search(uri, m, re) ? m[1].str() : uri;
  // The cast matters: tolower is undefined for a negative char, which a non-ASCII byte may be.
  for (char& c : server) c = char(std::tolower(static_cast<unsigned char>(c)));
  return server;
}

int PavoEventNetworkManager::RunningFor(const std::string& server) const {
  int n = 0;
  for (const auto& [id, e] : _HttpRequests) n += e.running && e.server == server;
  return n;
}

// Posts the failure instead of calling it, so the caller has its request id before onFail runs. An
// empty callback posts nothing.
void PavoEventNetworkManager::FailLater(FailCallback onFail, ErrorState state, int code, std::string message) {
  if (!onFail) return;
  PavoEventMainThread::Later(
      [onFail = std::move(onFail), state, code, message = std::move(message)] { onFail(state, code, message); });
}

std::string PavoEventNetworkManager::Post(const std::string& uri, const std::string& body, SuccessCallback onSuccess,
                                          FailCallback onFail) {
  engine::HttpRequest request;
  request.method = engine::HttpMethod::Post;
  request.url = uri;
  request.body = body;
  return Register("postid_", std::move(request), std::move(onSuccess), std::move(onFail));
}

std::string PavoEventNetworkManager::Get(const std::string& uri, SuccessCallback onSuccess, FailCallback onFail) {
  engine::HttpRequest request;
  request.method = engine::HttpMethod::Get;
  request.url = uri;
  return Register("getid_", std::move(request), std::move(onSuccess), std::move(onFail));
}

std::string PavoEventNetworkManager::Register(const char* prefix, engine::HttpRequest request,
                                              SuccessCallback onSuccess, FailCallback onFail) {
  // Requests made in the same millisecond get their own ids ("..._2", "..._3"): with one
  // id each would abort the one before it.
  const std::string base = prefix + PavoEventClock::NowText();
  std::string id = base;
  // Only ids still in the map count as taken, so a finished request's id can return within its
  // millisecond; the serial tells the two apart.
  for (int n = 2; _HttpRequests.count(id); ++n) id = base + "_" + std::to_string(n);
  // Headers are copied here, so a later ConfigHTTPHeader does not change a request that is still
  // waiting.
  for (const auto& [name, value] : _HttpHeaders) request.headers.emplace_back(name, value);
  request.connectTimeoutSeconds = PavoEventNetworkConst::ConnectionTimeout;
  request.timeoutSeconds = PavoEventNetworkConst::RequestTimeout;
  request.maxBodyBytes = kMaxResponseBytes;
  Entry& entry = _HttpRequests[id];
  entry.serial = nextSerial_++;
  entry.server = ServerOf(request.url);
  entry.request = std::move(request);
  entry.onSuccess = std::move(onSuccess);
  entry.onFail = std::move(onFail);
  // The entry must be complete by now and left alone afterwards: without a client, Start erases
  // it, and the returned id is no longer registered.
  if (RunningFor(entry.server) < PavoEventNetworkConst::MaxConnectionPerServer) Start(id, entry);
  return id;
}

void PavoEventNetworkManager::Start(const std::string& id, Entry& entry) {
  entry.running = true;
  engine::HttpClient* client = engine::HttpClient::Current();
  if (!client) {
    // Taken out first because the erase destroys the entry. When StartWaiting calls, id is the
    // erased key itself, so it must not be used after that either.
    FailCallback onFail = std::move(entry.onFail);
    _HttpRequests.erase(id);
    FailLater(std::move(onFail), ErrorState::Error, 0, "no HTTP client is installed");
    return;
  }
  uint64_t serial = entry.serial;
  entry.handle = client->Send(
      entry.request, [this, id, serial](const engine::HttpResponse& response) { Finish(id, serial, response); });
}

void PavoEventNetworkManager::StartWaiting(const std::string& server) {
  // The loop ends because each Start either marks an entry as running or erases it, so the number
  // of waiting requests shrinks every time.
  while (RunningFor(server) < PavoEventNetworkConst::MaxConnectionPerServer) {
    // The oldest waiting request of that server goes next.
    auto next = _HttpRequests.end();
    for (auto it = _HttpRequests.begin(); it != _HttpRequests.end(); ++it)
      if (!it->second.running && it->second.server == server &&
          (next == _HttpRequests.end() || it->second.serial < next->second.serial))
        next = it;
    if (next == _HttpRequests.end()) return;
    Start(next->first, next->second);
  }
}

void PavoEventNetworkManager::AbortRequest(const std::string& id) {
  auto it = _HttpRequests.find(id);
  if (it == _HttpRequests.end()) return;
  // The entry leaves the map before Abort, so a completion the client still delivers finds nothing
  // in Finish and the caller is told once.
  Entry entry = std::move(it->second);
  _HttpRequests.erase(it);
  entry.handle.Abort();
  engine::Log::Info("PavoEventNetwork: aborted " + id);
  FailLater(std::move(entry.onFail), ErrorState::Aborted, 0, kAborted);
  // A request that was only waiting held no slot, so nothing is freed for the others.
  if (entry.running) StartWaiting(entry.server);
}

void PavoEventNetworkManager::AbortAll() {
  // The ids are copied because AbortRequest changes the map. An abort may start a waiting request,
  // whose own id is then reached later in the list.
  std::vector<std::string> ids;
  for (const auto& [id, e] : _HttpRequests) ids.push_back(id);
  for (const std::string& id : ids) AbortRequest(id);
}

// The new set replaces the old one whole, so the default Content-Type is lost unless `headers`
// repeats it.
void PavoEventNetworkManager::ConfigHTTPHeader(const std::optional<std::map<std::string, std::string>>& headers) {
  if (headers) _HttpHeaders = *headers;
}

void PavoEventNetworkManager::Finish(const std::string& id, uint64_t serial, const engine::HttpResponse& response) {
  auto it = _HttpRequests.find(id);
  // A late answer for an aborted request may find its id in use by a newer one; the differing
  // serial makes it ignored.
  if (it == _HttpRequests.end() || it->second.serial != serial) return;
  SuccessCallback onSuccess = std::move(it->second.onSuccess);
  FailCallback onFail = std::move(it->second.onFail);
  std::string server = it->second.server;
  // Out of the registry first: a callback may make a request that takes the same id.
  _HttpRequests.erase(it);
  StartWaiting(server);

  switch (response.outcome) {
    case engine::HttpOutcome::Finished:
      if ((response.status >= 200 && response.status < 300) || response.status == 304) {
        if (onSuccess) onSuccess(response.body);
      } else if (onFail) {
        onFail(ErrorState::Error, response.status, response.statusMessage + ":" + response.body);
      }
      return;
    case engine::HttpOutcome::Error:
      if (onFail) onFail(ErrorState::Error, 0, response.error);
      return;
    case engine::HttpOutcome::Aborted:
      if (onFail) onFail(ErrorState::Aborted, 0, kAborted);
      return;
    case engine::HttpOutcome::ConnectionTimedOut:
      if (onFail) onFail(ErrorState::ConnectionTimedOut, 0, "Connection Timed Out!");
      return;
    case engine::HttpOutcome::TimedOut:
      if (onFail) onFail(ErrorState::TimedOut, 0, "Processing the request Timed Out!");
      return;
  }
}

}  // namespace PavoEventSystem
