#pragma once
// Stand-in for the platform's advertising identifier: answers each request after a
// delay, on the main thread, from the engine's frame. Settings:
// "sandbox.advertising_id" (empty: an id derived from the device),
// "sandbox.advertising_id_delay_s", "sandbox.advertising_id_available" (false: no
// request can start).

#include <chrono>
#include <string>
#include <vector>

#include "engine/platform/AdvertisingId.h"

namespace engine {
class Engine;
}

class SandboxAdvertisingId : public engine::AdvertisingIdSource {
 public:
  using Clock = std::chrono::steady_clock;

  SandboxAdvertisingId(std::string id, double delaySeconds, bool available);

  bool Request(Callback done) override;
  // Answers the requests that are due. The engine calls it every frame.
  void Pump(Clock::time_point now = Clock::now());
  int requests() const { return requests_; }

  // Builds one from the engine's settings, installs it as the platform's source and
  // makes the engine pump it.
  static void InstallFor(engine::Engine& engine);
  // "xxxxxxxx-xxxx-4xxx-8xxx-xxxxxxxxxxxx" made from `seed`'s digest.
  static std::string IdFromSeed(const std::string& seed);

 private:
  struct Pending {
    Clock::time_point due;
    Callback done;
  };
  std::string id_;
  double delaySeconds_;
  bool available_;
  std::vector<Pending> pending_;
  int requests_ = 0;
};
