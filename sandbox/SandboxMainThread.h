#pragma once
// How the sandbox's platform side reaches the main thread from any thread (as a
// platform's messages to the app arrive there): Post hands work to the engine the
// sandbox was installed for, which runs it at the start of a later frame. Work posted
// while no engine is attached (before the install, after that engine is gone) is
// dropped. Thread-safe.

#include <functional>

namespace engine {
class Engine;
}

class SandboxMainThread {
 public:
  // Attaches `engine` until it is destroyed (a later Attach replaces it).
  static void Attach(engine::Engine& engine);
  static void Post(std::function<void()> work);
};
