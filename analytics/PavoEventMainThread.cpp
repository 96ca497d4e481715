#include "analytics/PavoEventMainThread.h"

#include "engine/core/Engine.h"

namespace PavoEventSystem::PavoEventMainThread {

void Later(std::function<void()> fn) {
  if (!fn) return;
  if (engine::Engine* e = engine::Engine::TryGet()) {
    e->Post(std::move(fn));
    return;
  }
  fn();
}

}  // namespace PavoEventSystem::PavoEventMainThread
