/*
 * Ties a request's lifetime to a move-only object that refers to the client's core weakly. An id
 * of 0 marks the handle as empty, and moving or aborting resets it, so one request is not aborted
 * through two handles.
 */
#include "engine/net/HttpRequestHandle.h"

#include "engine/net/HttpClient.h"

namespace engine {

HttpRequestHandle::HttpRequestHandle(HttpRequestHandle&& other) noexcept
    : core_(std::move(other.core_)), id_(std::exchange(other.id_, 0)) {}

HttpRequestHandle& HttpRequestHandle::operator=(HttpRequestHandle&& other) noexcept {
  if (this != &other) {
    Abort();
    core_ = std::move(other.core_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void HttpRequestHandle::Abort() {
  if (id_ == 0) return;
  // Cleared before the call because the abort callback may come back to this same handle, which
  // then returns at the check above.
  uint64_t id = std::exchange(id_, 0);
  if (auto core = core_.lock()) HttpClient::Abort(*core, id);
  core_.reset();
}

bool HttpRequestHandle::active() const {
  if (id_ == 0) return false;
  auto core = core_.lock();
  return core && HttpClient::IsPending(*core, id_);
}

}  // namespace engine
