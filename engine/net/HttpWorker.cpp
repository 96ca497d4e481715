/*
 * Runs transfers on one thread that loops over the same steps: take the queued requests and
 * cancellations, let curl make progress, gather readouts and outcomes, publish them, then sleep
 * until there is work. The mutex guards the two input queues, the event queue and the stop flag,
 * and is not held while curl runs. The transfer table needs no lock because other code touches it
 * only after the thread has been joined. Submit and Cancel wake the sleeping loop through curl.
 */
#include "engine/net/HttpWorker.h"

#include <algorithm>
#include <mutex>

#include "engine/net/CurlTransfer.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// Process-wide, so several workers still initialize libcurl once.
std::once_flag g_curlInit;

}  // namespace

HttpWorker::HttpWorker(HttpClientOptions options) : options_(std::move(options)) {
  std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
  if (multi_) {
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, long(options_.maxHostConnections));
  } else {
    Log::Error("http: cannot create the transfer pool; every request will fail");
  }
  // Started last, since Run() reads multi_ and the options without a lock.
  thread_ = std::thread([this] { Run(); });
}

HttpWorker::~HttpWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // Two sleepers may need waking: the worker in curl's poll, and a thread in WaitForEvents or the
  // worker's wait when there is no pool.
  if (multi_) curl_multi_wakeup(multi_);
  eventsReady_.notify_all();
  thread_.join();
  // Easy handles leave the multi handle before they are destroyed, and the multi handle goes last,
  // the order libcurl asks for.
  for (auto& [id, t] : transfers_) curl_multi_remove_handle(multi_, t->easy());
  transfers_.clear();
  if (multi_) curl_multi_cleanup(multi_);
}

void HttpWorker::Submit(uint64_t id, HttpRequest request) {
  {
    std::lock_guard lock(mutex_);
    incoming_.emplace_back(id, std::move(request));
  }
  // A wakeup sent while the worker is not polling makes its next poll return at once, so a request
  // queued just after the swap in Run() is not delayed.
  if (multi_) curl_multi_wakeup(multi_);
}

void HttpWorker::Cancel(uint64_t id) {
  {
    std::lock_guard lock(mutex_);
    cancels_.push_back(id);
  }
  if (multi_) curl_multi_wakeup(multi_);
}

std::vector<HttpEvent> HttpWorker::TakeEvents() {
  std::vector<HttpEvent> out;
  std::lock_guard lock(mutex_);
  out.swap(events_);
  return out;
}

bool HttpWorker::WaitForEvents(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Stopping also ends the wait, but the result is still false unless an event is queued.
  return eventsReady_.wait_for(lock, timeout, [this] { return !events_.empty() || stop_; }) && !events_.empty();
}

void HttpWorker::Publish(std::vector<HttpEvent>& events) {
  if (events.empty()) return;
  {
    std::lock_guard lock(mutex_);
    for (auto& e : events) events_.push_back(std::move(e));
  }
  events.clear();
  eventsReady_.notify_all();
}

// A request that cannot start still gets an outcome: a done event with Error goes to `out`, so the
// main thread can complete it the usual way.
void HttpWorker::Start(uint64_t id, HttpRequest request, std::vector<HttpEvent>& out) {
  std::string url = request.url;
  std::string error;
  std::unique_ptr<CurlTransfer> t;
  if (!multi_)
    error = "no transfer pool";
  else
    t = CurlTransfer::Create(id, std::move(request), options_, error);
  if (t) {
    CURLMcode rc = curl_multi_add_handle(multi_, t->easy());
    if (rc == CURLM_OK) {
      transfers_[id] = std::move(t);
      return;
    }
    error = std::string("cannot start the transfer: ") + curl_multi_strerror(rc);
  }
  HttpEvent e;
  e.id = id;
  e.done = true;
  e.response.outcome = HttpOutcome::Error;
  e.response.error = error;
  e.response.url = std::move(url);
  out.push_back(std::move(e));
}

void HttpWorker::Drop(uint64_t id) {
  auto it = transfers_.find(id);
  // Normal for a cancel that arrives after the transfer ended or failed to start.
  if (it == transfers_.end()) return;
  curl_multi_remove_handle(multi_, it->second->easy());
  transfers_.erase(it);
}

void HttpWorker::Run() {
  std::vector<HttpEvent> out;
  for (;;) {
    std::vector<std::pair<uint64_t, HttpRequest>> incoming;
    std::vector<uint64_t> cancels;
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      incoming.swap(incoming_);
      cancels.swap(cancels_);
    }
    // New requests first, so a request cancelled right after it was sent is dropped too.
    for (auto& [id, request] : incoming) Start(id, std::move(request), out);
    for (uint64_t id : cancels) Drop(id);
    if (!multi_) {
      Publish(out);
      std::unique_lock lock(mutex_);
      // With no pool there is no curl poll to sleep in, and Submit does not signal this condition,
      // so new requests are picked up and failed within about 100 ms.
      eventsReady_.wait_for(lock, std::chrono::milliseconds(100));
      continue;
    }

    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      void* priv = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
      auto* t = static_cast<CurlTransfer*>(priv);
      CURLcode result = msg->data.result;
      HttpEvent progress;
      progress.id = t->id();
      // The last readout is queued ahead of the outcome, because Pump() ignores progress for a
      // request it has already completed.
      if (t->TakeProgress(progress.received, progress.total)) out.push_back(std::move(progress));
      HttpEvent done;
      done.id = t->id();
      done.done = true;
      done.response = t->Finish(result);
      out.push_back(std::move(done));
      Drop(t->id());  // msg is invalid from here on
    }
    auto now = std::chrono::steady_clock::now();
    auto wakeAt = now + std::chrono::seconds(1);
    // Stalled ids are gathered first and dropped afterwards, since Drop() erases from the table
    // this loop is iterating.
    std::vector<uint64_t> stalled;
    for (auto& [id, t] : transfers_) {
      HttpEvent progress;
      progress.id = id;
      if (t->TakeProgress(progress.received, progress.total)) out.push_back(std::move(progress));
      auto deadline = t->StallDeadline(now);
      if (deadline <= now)
        stalled.push_back(id);
      else
        wakeAt = std::min(wakeAt, deadline);
    }
    for (uint64_t id : stalled) {
      HttpEvent done;
      done.id = id;
      done.done = true;
      done.response = transfers_[id]->Stalled();
      out.push_back(std::move(done));
      Drop(id);
    }
    Publish(out);
    // The cast truncates, so 1 is added to avoid waking before the deadline: 0.4 ms left gives 1,
    // not a zero wait that would spin. A deadline 250 ms away gives 251, and with none the 1001 is
    // clamped to 1000.
    auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - now).count() + 1;
    curl_multi_poll(multi_, nullptr, 0, int(std::clamp<long long>(waitMs, 1, 1000)), nullptr);
  }
}

}  // namespace engine
