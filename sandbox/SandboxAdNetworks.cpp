/*
 * Builds a simulated network for each supported ad SDK, wraps it in the matching SDK class and
 * installs the set for the app to use. Install reads the options of each network from the
 * settings, files the network in the hub under its name and adds a frame hook that ticks the
 * networks and waits for their callbacks. The hub itself becomes an engine service, which is where
 * Of finds it.
 */
#include "sandbox/SandboxAdNetworks.h"

#include "engine/core/Engine.h"
#include "engine/util/Settings.h"
#include "sandbox/SandboxAdColonySdk.h"
#include "sandbox/SandboxAdmobSdk.h"
#include "sandbox/SandboxApplovinSdk.h"
#include "sandbox/SandboxChartboostSdk.h"
#include "sandbox/SandboxFacebookAudienceSdk.h"
#include "sandbox/SandboxIronSourceSdk.h"
#include "sandbox/SandboxMainThread.h"
#include "sandbox/SandboxUnityAdsSdk.h"

namespace {

// A missing key or a value that is not an array gives an empty list, and elements that are not
// text are skipped.
std::vector<std::string> TextList(const engine::Settings& settings, const std::string& key) {
  std::vector<std::string> out;
  auto it = settings.values().find(key);
  if (it == settings.values().end() || !it->is_array()) return out;
  for (const auto& v : *it)
    if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

}  // namespace

SandboxAdNetwork* SandboxAdNetworks::Network(const std::string& name) const {
  auto it = networks.find(name);
  return it == networks.end() ? nullptr : it->second.get();
}

SandboxAdNetworks* SandboxAdNetworks::Of(engine::Engine& engine) { return engine.Service<SandboxAdNetworks>(); }

SandboxAdNetworks* SandboxAdNetworks::Install(engine::Engine& engine, SandboxAdNetwork::Draw draw) {
  SandboxMainThread::Attach(engine);
  auto hub = std::make_shared<SandboxAdNetworks>();
  const engine::Settings& settings = engine.settings();
  auto make = [&](const std::string& name) {
    // Each network gets its own copy of the draw; a null one makes each network fall back to its
    // own random source.
    auto network = std::make_shared<SandboxAdNetwork>(name, SandboxAdNetwork::ReadOptions(settings, name), draw);
    hub->networks[name] = network;
    return network;
  };
  hub->sdks.admob = std::make_shared<SandboxAdmobSdk>(make("admob"));
  hub->sdks.ironsource = std::make_shared<SandboxIronSourceSdk>(make("ironsource"));
  hub->sdks.unity =
      std::make_shared<SandboxUnityAdsSdk>(make("unity"), TextList(settings, "sandbox.ads.unity.rewarded_placements"));
  hub->sdks.applovin = std::make_shared<SandboxApplovinSdk>(make("applovin"));
  hub->sdks.facebook = std::make_shared<SandboxFacebookAudienceSdk>(make("facebook"));
  hub->sdks.adcolony = std::make_shared<SandboxAdColonySdk>(make("adcolony"));
  hub->sdks.chartboost = std::make_shared<SandboxChartboostSdk>(make("chartboost"));
  OrvaAdNetworkSDKs::Install(hub->sdks);

  // Weak references, so that the hook, which stays with the engine, does not keep the networks
  // alive by itself.
  std::vector<std::weak_ptr<SandboxAdNetwork>> ticked;
  for (auto& [name, network] : hub->networks) ticked.push_back(network);
  engine::Engine* e = &engine;
  engine.beforeUpdateHooks.push_back([ticked, e] {
    const double now = e->time().realtime;
    // Strong references for the whole frame, so a network released by one of its own callbacks is
    // not destroyed between its Tick and its WaitIdle.
    std::vector<std::shared_ptr<SandboxAdNetwork>> live;
    for (const auto& weak : ticked)
      if (auto network = weak.lock()) live.push_back(network);
    for (auto& network : live) network->Tick(now);
    // The callbacks still run on the networks' threads, but what they hand to the main
    // thread is there for this frame's Update: runs with simulated time stay exact.
    for (auto& network : live) network->WaitIdle();
  });
  return engine.InstallService(hub);
}
