/*
 * Keeps the main-thread side of HTTP requests: it numbers each one, stores its callbacks in a
 * pending table and passes the request to the worker. Results come back as events that Pump()
 * matches to the table by id, and an event whose id has no entry is dropped, which is how an
 * aborted request stays silent. Completion, abort and shutdown all take the entry out before
 * running its callback, so a request ends one way. The core sits behind a shared_ptr so that
 * handles can outlive the client.
 */
#include "engine/net/HttpClient.h"

#include <unordered_map>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/net/HttpWorker.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"

namespace engine {

// Main-thread bookkeeping shared with the handles (which hold it weakly).
struct HttpClientCore {
  struct Pending {
    HttpClient::ProgressCallback onProgress;
    HttpClient::DoneCallback onDone;
    std::function<void()> onAbort;  // Fetch futures: complete as Aborted
  };
  // Members initialize in declaration order, so options is copied from `o` before the worker takes
  // it by move.
  explicit HttpClientCore(HttpClientOptions o) : options(o), worker(std::move(o)) {}

  HttpClientOptions options;
  HttpWorker worker;
  std::unordered_map<uint64_t, Pending> pending;
  std::unordered_map<uint64_t, HttpRequestHandle> owned;  // Fetch without a caller's handle
  // Starts at 1 because a handle treats id 0 as empty.
  uint64_t nextId = 1;
};

namespace {

HttpResponse AbortedResponse(const std::string& url, const char* why) {
  HttpResponse r;
  r.outcome = HttpOutcome::Aborted;
  r.error = why;
  r.url = url;
  return r;
}

}  // namespace

HttpClient::HttpClient(HttpClientOptions options) : core_(std::make_shared<HttpClientCore>(std::move(options))) {}

HttpClient::~HttpClient() {
  // Handles must not reach the core while it is torn down.
  std::shared_ptr<HttpClientCore> core = std::move(core_);
  // The abort callbacks are collected first and run last, when both tables are already empty.
  // Clearing pending before owned makes the owned handles' Abort() find no entry and return early.
  std::vector<std::function<void()>> aborts;
  for (auto& [id, p] : core->pending)
    if (p.onAbort) aborts.push_back(std::move(p.onAbort));
  core->pending.clear();
  core->owned.clear();
  for (auto& fn : aborts) fn();
}

HttpClient& HttpClient::Install(Engine& engine) {
  auto client = std::make_shared<HttpClient>(HttpClientOptions::FromSettings(engine.settings()));
  HttpClient* raw = engine.InstallService(client);
  // The engine clears its hooks before it destroys its services.
  engine.beforeUpdateHooks.push_back([raw] { raw->Pump(); });
  return *raw;
}

HttpClient* HttpClient::Current() {
  Engine* e = Engine::TryGet();
  return e ? e->Service<HttpClient>() : nullptr;
}

const HttpClientOptions& HttpClient::options() const { return core_->options; }

size_t HttpClient::pendingCount() const { return core_->pending.size(); }

uint64_t HttpClient::Submit(HttpRequest request, ProgressCallback onProgress, DoneCallback onDone,
                            std::function<void()> onAbort, bool ownedByClient) {
  uint64_t id = core_->nextId++;
  core_->pending[id] = HttpClientCore::Pending{std::move(onProgress), std::move(onDone), std::move(onAbort)};
  // A Fetch without a caller's handle has nobody to hold one, so the client keeps it here until
  // Pump() delivers the outcome or the client is destroyed.
  if (ownedByClient) core_->owned.emplace(id, HttpRequestHandle(core_, id));
  core_->worker.Submit(id, std::move(request));
  return id;
}

HttpRequestHandle HttpClient::Send(HttpRequest request, ProgressCallback onProgress, DoneCallback onDone) {
  uint64_t id = Submit(std::move(request), std::move(onProgress), std::move(onDone), nullptr, false);
  return HttpRequestHandle(core_, id);
}

Future<HttpResponse> HttpClient::Fetch(HttpRequest request, ProgressCallback onProgress) {
  Promise<HttpResponse> promise;
  // Copied now because the request is moved away below, while the shutdown response still needs
  // the URL.
  std::string url = request.url;
  Submit(
      std::move(request), std::move(onProgress), [promise](const HttpResponse& r) mutable { promise.Set(r); },
      [promise, url]() mutable { promise.Set(AbortedResponse(url, "the HTTP client shut down")); }, true);
  return promise.GetFuture();
}

Future<HttpResponse> HttpClient::Fetch(HttpRequest request, HttpRequestHandle& handle, ProgressCallback onProgress) {
  Promise<HttpResponse> promise;
  std::string url = request.url;
  uint64_t id = Submit(
      std::move(request), std::move(onProgress), [promise](const HttpResponse& r) mutable { promise.Set(r); },
      [promise, url]() mutable { promise.Set(AbortedResponse(url, "aborted")); }, false);
  // Assigning aborts whatever request the caller's handle held before, so reusing one handle
  // replaces the older request.
  handle = HttpRequestHandle(core_, id);
  return promise.GetFuture();
}

void HttpClient::Abort(HttpClientCore& core, uint64_t id) {
  auto it = core.pending.find(id);
  if (it == core.pending.end()) return;
  // The callback is moved out and the entry erased before it runs, so code it triggers sees the
  // request as no longer pending and a nested abort does nothing. Outcome events already queued
  // for this id are skipped by Pump().
  std::function<void()> onAbort = std::move(it->second.onAbort);
  core.pending.erase(it);
  core.worker.Cancel(id);
  if (onAbort) onAbort();
}

bool HttpClient::IsPending(const HttpClientCore& core, uint64_t id) { return core.pending.count(id) != 0; }

void HttpClient::Pump() {
  // A callback may drop the last handle or send new requests; keep the core alive.
  std::shared_ptr<HttpClientCore> core = core_;
  std::vector<HttpEvent> events = core->worker.TakeEvents();
  if (events.empty()) return;
  // Only the newest readout of each request in this batch is shown.
  std::unordered_map<uint64_t, size_t> lastProgress;
  // Later indices overwrite earlier ones. With progress 100, progress 300 and done for one id at
  // indices 0, 1 and 2, the map holds 1, so the callback sees 300 and then the outcome follows.
  for (size_t i = 0; i < events.size(); ++i)
    if (!events[i].done) lastProgress[events[i].id] = i;

  for (size_t i = 0; i < events.size(); ++i) {
    HttpEvent& e = events[i];
    // Looked up afresh for each event, since a callback run earlier in this loop may have aborted
    // the request or added entries that rehash the table.
    auto it = core->pending.find(e.id);
    if (it == core->pending.end()) continue;  // aborted
    if (!e.done) {
      if (lastProgress[e.id] != i || !it->second.onProgress) continue;
      ProgressCallback cb = it->second.onProgress;  // the call may abort and erase the entry
      cb(e.received, e.total);
      continue;
    }
    // Once the entry is gone, the handle reads as inactive inside the callback and dropping it
    // there cancels nothing. A Fetch's onAbort is destroyed along with the entry, so its promise
    // is not set twice.
    DoneCallback cb = std::move(it->second.onDone);
    core->pending.erase(it);
    if (!e.response.finished()) Log::Warning("http: " + e.response.url + ": " + e.response.Describe());
    // The owned handle must not abort anything when released: the entry is gone already.
    core->owned.erase(e.id);
    if (cb) cb(e.response);
  }
}

bool HttpClient::WaitForEvents(std::chrono::milliseconds timeout) { return core_->worker.WaitForEvents(timeout); }

}  // namespace engine
