#pragma once
// Whether the device can reach a network, and how. The names are the ones the SDK
// family reports.

#include <optional>
#include <string_view>

namespace engine {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

// "NotReachable", "ReachableViaCarrierDataNetwork", "ReachableViaLocalAreaNetwork".
const char* NetworkReachabilityName(NetworkReachability reachability);
std::optional<NetworkReachability> NetworkReachabilityFromName(std::string_view name);

class Reachability {
 public:
  // The current state: the forced state when one is set, else the system's: a local
  // area network when any interface other than loopback is up and running (this
  // platform has no carrier data network), else not reachable. Thread-safe.
  static NetworkReachability Current();
  // Forces the state (the setting "network.reachability" and test doubles); nothing
  // (std::nullopt) goes back to the system's state.
  static void Force(std::optional<NetworkReachability> state);
};

}  // namespace engine
