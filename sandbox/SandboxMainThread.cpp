/*
 * Keeps one process-wide engine pointer under a mutex: Attach sets it, Post reads it, and a Link
 * service clears it when its engine goes away.
 */
#include "sandbox/SandboxMainThread.h"

#include <memory>
#include <mutex>

#include "engine/core/Engine.h"

namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

engine::Engine*& Attached() {
  static engine::Engine* engine = nullptr;
  return engine;
}

// Lives as long as its engine's services: detaches that engine on the way out.
struct Link {
  explicit Link(engine::Engine* e) : engine(e) {}
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  engine::Engine* engine;
  ~Link() {
    std::lock_guard guard(Lock());
    // Compared first, so an older engine going away after a later Attach leaves the newer one
    // attached.
    if (Attached() == engine) Attached() = nullptr;
  }
};

}  // namespace

void SandboxMainThread::Attach(engine::Engine& engine) {
  {
    std::lock_guard guard(Lock());
    Attached() = &engine;
  }
  if (!engine.Service<Link>()) engine.InstallService(std::make_shared<Link>(&engine));
}

void SandboxMainThread::Post(std::function<void()> work) {
  // Held across the hand-over, so Link's destructor cannot detach the engine in the middle of it.
  std::lock_guard guard(Lock());
  if (engine::Engine* e = Attached()) e->Post(std::move(work));
}
