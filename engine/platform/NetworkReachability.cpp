/*
 * Answers reachability from a forced value if one is set, otherwise from the system's interface
 * list, and converts states to and from their names.
 */
#include "engine/platform/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <atomic>

namespace engine {
namespace {

// -1: not forced.
std::atomic<int> forced{-1};

// One matching interface is enough, and a failed query counts as not reachable.
NetworkReachability SystemState() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    // Entries without an address carry no usable network.
    if (!a->ifa_addr) continue;
    unsigned flags = a->ifa_flags;
    up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace

const char* NetworkReachabilityName(NetworkReachability reachability) {
  switch (reachability) {
    case NetworkReachability::NotReachable:
      return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
      return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
      return "ReachableViaLocalAreaNetwork";
  }
  // Reached only by a value outside the enumeration, such as one cast from an int.
  return "NotReachable";
}

// Compares with the names given by the function above, so both directions stay in step. The match
// is exact and case-sensitive.
std::optional<NetworkReachability> NetworkReachabilityFromName(std::string_view name) {
  for (auto r : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                 NetworkReachability::ReachableViaLocalAreaNetwork})
    if (name == NetworkReachabilityName(r)) return r;
  return std::nullopt;
}

NetworkReachability Reachability::Current() {
  // Read once, so the test and the cast see the same value even when Force runs in between.
  int f = forced.load();
  return f >= 0 ? NetworkReachability(f) : SystemState();
}

void Reachability::Force(std::optional<NetworkReachability> state) { forced.store(state ? int(*state) : -1); }

}  // namespace engine
