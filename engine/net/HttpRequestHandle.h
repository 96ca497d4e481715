#pragma once
// Owner's handle of a request sent with HttpClient::Send. Move-only. Dropping the
// handle aborts the request: callbacks of a request whose handle is gone never run.
// Main thread only.

#include <cstdint>
#include <memory>

namespace engine {

struct HttpClientCore;

class [[nodiscard]] HttpRequestHandle {
 public:
  HttpRequestHandle() = default;
  ~HttpRequestHandle() { Abort(); }
  HttpRequestHandle(HttpRequestHandle&& other) noexcept;
  HttpRequestHandle& operator=(HttpRequestHandle&& other) noexcept;
  HttpRequestHandle(const HttpRequestHandle&) = delete;
  HttpRequestHandle& operator=(const HttpRequestHandle&) = delete;

  // Stops the transfer. No progress or completion callback of this request runs after
  // this returns; a Fetch future held by this handle completes as Aborted. Does nothing
  // once the request has completed, or when the client is gone.
  void Abort();
  // Sent, and neither completed nor aborted.
  bool active() const;
  uint64_t id() const { return id_; }

 private:
  friend class HttpClient;
  HttpRequestHandle(std::weak_ptr<HttpClientCore> core, uint64_t id) : core_(std::move(core)), id_(id) {}

  std::weak_ptr<HttpClientCore> core_;
  uint64_t id_ = 0;
};

}  // namespace engine
