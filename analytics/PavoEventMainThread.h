#pragma once
// Hands a callback to the next frame of the engine's main thread, so that completions
// never run inside the call that started the work. Without an engine the callback runs
// at once.

#include <functional>

namespace PavoEventSystem::PavoEventMainThread {

void Later(std::function<void()> fn);

}  // namespace PavoEventSystem::PavoEventMainThread
