#include "sandbox/SandboxServices.h"

#include "engine/core/Engine.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "sandbox/SandboxAdNetworks.h"
#include "sandbox/SandboxAdvertisingId.h"
#include "sandbox/SandboxAnalytics.h"
#include "sandbox/SandboxAttribution.h"
#include "sandbox/SandboxDeviceInfoBridge.h"

void SandboxServices::Install(engine::Engine& engine) {
  SandboxDeviceInfoBridge::RegisterClasses();
  SandboxAdvertisingId::InstallFor(engine);
  std::shared_ptr<AnalyticsCallLog> calls = SandboxAnalytics::Install(engine);
  SandboxAttribution::Install(engine, calls);
  SandboxAdNetworks::Install(engine);

  std::string reachability = engine.settings().GetString("network.reachability", "auto");
  // "auto" is also what a missing setting reads as. It clears the forced value rather than
  // skipping the call, so one left by an earlier install does not linger.
  if (reachability == "auto") {
    engine::Reachability::Force(std::nullopt);
  } else if (auto forced = engine::NetworkReachabilityFromName(reachability)) {
    engine::Reachability::Force(forced);
  } else {
    engine::Log::Warning("network.reachability \"" + reachability + "\" is not a reachability name; asking the system");
    engine::Reachability::Force(std::nullopt);
  }
}
