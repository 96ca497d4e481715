#pragma once
// Asynchronous HTTP(S) client: every transfer runs on one worker thread (curl's multi
// interface); progress and completion are delivered on the main thread by Pump(),
// which Install() hooks into the frame (before Update). Callbacks never run inside
// Send, never under a lock of the client, and never after the request's handle was
// dropped or aborted.
//
//   auto& http = *engine::HttpClient::Current();
//   m_request = http.Send(request, onProgress, [](const engine::HttpResponse& r) { ... });
//   engine::HttpResponse r = co_await http.Fetch(request);   // inside a Task
//
// Only http and https URLs are followed (redirects too, at most the configured number);
// https peers are verified against the system's CA store or the "http.ca_file" bundle.
// Main thread only, unless noted.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Task.h"
#include "engine/net/HttpClientOptions.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpRequestHandle.h"
#include "engine/net/HttpResponse.h"

namespace engine {

class Engine;

class HttpClient {
 public:
  // Body bytes received so far and the expected total (-1 when the server sent no
  // length). Fires when the readout changed since the last call, at most once per
  // Pump; the last readout before completion of a full body equals the total.
  using ProgressCallback = std::function<void(int64_t received, int64_t total)>;
  // Fires once with the outcome (never Aborted: aborted requests get no call).
  using DoneCallback = std::function<void(const HttpResponse& response)>;

  explicit HttpClient(HttpClientOptions options = {});
  // Stops the worker. Pending Send requests get no callback; pending Fetch futures
  // complete as Aborted.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Creates the client from `engine`'s settings, registers it as the engine's service
  // and hooks Pump into the engine's frame. Returns the client (owned by the engine).
  static HttpClient& Install(Engine& engine);
  // The current engine's client; nullptr when none is installed.
  static HttpClient* Current();

  HttpRequestHandle Send(HttpRequest request, ProgressCallback onProgress, DoneCallback onDone);
  HttpRequestHandle Send(HttpRequest request, DoneCallback onDone) {
    return Send(std::move(request), nullptr, std::move(onDone));
  }
  // For tasks: the future completes (on the main thread) with the outcome. The client
  // keeps the request running until it completes.
  Future<HttpResponse> Fetch(HttpRequest request, ProgressCallback onProgress = nullptr);
  // Same, abortable: aborting or dropping `handle` completes the future as Aborted.
  Future<HttpResponse> Fetch(HttpRequest request, HttpRequestHandle& handle, ProgressCallback onProgress = nullptr);

  // Delivers the progress readouts and outcomes that arrived since the last call.
  void Pump();
  // Blocks up to `timeout` until the worker has something for Pump. For tools and
  // tests that run frames only when there is news; true when there is.
  bool WaitForEvents(std::chrono::milliseconds timeout);

  const HttpClientOptions& options() const;
  // Requests sent and not yet completed or aborted.
  size_t pendingCount() const;

 private:
  friend class HttpRequestHandle;
  static void Abort(HttpClientCore& core, uint64_t id);
  static bool IsPending(const HttpClientCore& core, uint64_t id);
  uint64_t Submit(HttpRequest request, ProgressCallback onProgress, DoneCallback onDone,
                  std::function<void()> onAbort, bool ownedByClient);

  std::shared_ptr<HttpClientCore> core_;
};

}  // namespace engine
