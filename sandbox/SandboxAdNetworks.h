#pragma once
// Installs the sandbox ad networks: one SandboxAdNetwork per network SDK (admob,
// ironsource, unity, applovin, facebook, adcolony, chartboost), each configured from
// the settings under its own name, behind the SDK the adapters expect
// (OrvaAdNetworkSDKs). The networks follow the engine's real time, ticked before every
// frame's Update; the frame then waits until their worker threads have delivered what
// was due, so that ad events reach the main thread at the same frame whatever the
// machine's load. Call once per engine, before the mediation starts; the networks stay
// reachable as the engine's service SandboxAdNetworks.

#include <map>
#include <memory>
#include <string>

#include "ads/sdk/OrvaAdNetworkSDKs.h"
#include "sandbox/SandboxAdNetwork.h"

namespace engine {
class Engine;
}

class SandboxAdNetworks {
 public:
  // Network name -> network; the names above.
  std::map<std::string, std::shared_ptr<SandboxAdNetwork>> networks;
  OrvaAdNetworkSDKs::Set sdks;

  SandboxAdNetwork* Network(const std::string& name) const;

  // `draw` (null: the system's random source) is every network's random draw.
  static SandboxAdNetworks* Install(engine::Engine& engine, SandboxAdNetwork::Draw draw = nullptr);
  static SandboxAdNetworks* Of(engine::Engine& engine);
};
