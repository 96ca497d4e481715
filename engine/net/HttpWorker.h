#pragma once
// The HTTP client's worker: one thread driving every transfer through one curl multi
// handle. The main thread hands requests and cancellations in and takes events
// (progress readouts, outcomes) out; no callback of the caller runs here.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <curl/curl.h>

#include "engine/net/HttpClientOptions.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace engine {

class CurlTransfer;

struct HttpEvent {
  uint64_t id = 0;
  bool done = false;      // false: a progress readout
  int64_t received = 0;   // progress: body bytes so far
  int64_t total = -1;     // progress: expected body bytes, -1 unknown
  HttpResponse response;  // done only
};

class HttpWorker {
 public:
  explicit HttpWorker(HttpClientOptions options);
  ~HttpWorker();  // stops the thread; transfers still running are dropped without events
  HttpWorker(const HttpWorker&) = delete;
  HttpWorker& operator=(const HttpWorker&) = delete;

  // Any thread.
  void Submit(uint64_t id, HttpRequest request);
  // Any thread. The transfer stops; events already queued for it stay queued (the
  // caller discards them).
  void Cancel(uint64_t id);
  // Any thread. Events in the order they happened; per request, progress comes before
  // its outcome.
  std::vector<HttpEvent> TakeEvents();
  // Blocks up to `timeout` until an event is queued; true when one is.
  bool WaitForEvents(std::chrono::milliseconds timeout);

 private:
  void Run();
  void Start(uint64_t id, HttpRequest request, std::vector<HttpEvent>& out);
  void Drop(uint64_t id);
  void Publish(std::vector<HttpEvent>& events);

  HttpClientOptions options_;
  CURLM* multi_ = nullptr;

  std::mutex mutex_;
  std::condition_variable eventsReady_;
  std::vector<std::pair<uint64_t, HttpRequest>> incoming_;
  std::vector<uint64_t> cancels_;
  std::vector<HttpEvent> events_;
  bool stop_ = false;

  std::unordered_map<uint64_t, std::unique_ptr<CurlTransfer>> transfers_;  // worker thread only
  std::thread thread_;
};

}  // namespace engine
