#pragma once
// The platform's advertising identifier, asked for asynchronously. The app installs one
// source at start-up; without one, requests cannot start.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class AdvertisingIdSource {
 public:
  struct Answer {
    std::string id;  // empty when the platform has none
    bool trackingEnabled = false;
    std::string error;  // empty on success
  };
  using Callback = std::function<void(const Answer&)>;

  virtual ~AdvertisingIdSource() = default;
  // Starts one request. `done` runs exactly once, later, on the main thread. Returns
  // false (and never calls `done`) when the request cannot be started.
  virtual bool Request(Callback done) = 0;
};

class AdvertisingId {
 public:
  // Thread-safe. Null uninstalls.
  static void Install(std::shared_ptr<AdvertisingIdSource> source);
  static std::shared_ptr<AdvertisingIdSource> Current();
  // Forwards to the installed source; false when none is installed.
  static bool Request(AdvertisingIdSource::Callback done);
};

}  // namespace engine
