#pragma once
// The collector operations: one route per channel, posted to the collector host.
//   monetization      "/in-app-liquidate"
//   behavior          "/in-app-behavior"
//   ad-SDK-internal   "/in-app-ad"
// `host` is the setting "collector.host", or "collector.debug_host" in a debug build;
// Uri() is the host (without a trailing '/') followed by "/v2" and the route.

#include <string>

namespace PavoEventSystem {

class PavoEventApiOperation {
 public:
  virtual ~PavoEventApiOperation() = default;

  std::string route;
  std::string method;
  std::string host;

  std::string Uri() const;
  // "[POST]:http://..." for log lines.
  std::string ToString() const;

  // The collector host of this build, from the current engine's settings (the built-in
  // default without an engine).
  static std::string CollectorHost();

 protected:
  PavoEventApiOperation(std::string route, std::string method);
};

class PavoMonetizationEventOperation : public PavoEventApiOperation {
 public:
  PavoMonetizationEventOperation();
};

class PavoBehaviorEventOperation : public PavoEventApiOperation {
 public:
  PavoBehaviorEventOperation();
};

class PavoAdSDKInternalEventOperation : public PavoEventApiOperation {
 public:
  PavoAdSDKInternalEventOperation();
};

}  // namespace PavoEventSystem
