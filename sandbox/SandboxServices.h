#pragma once
// Installs the stand-ins for everything outside the system that the app talks to on
// this platform. The app calls it once per engine, before the first frame.

namespace engine {
class Engine;
}

class SandboxServices {
 public:
  static void Install(engine::Engine& engine);
};
