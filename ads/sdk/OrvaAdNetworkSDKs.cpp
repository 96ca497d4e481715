#include "ads/sdk/OrvaAdNetworkSDKs.h"

#include <mutex>

namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

OrvaAdNetworkSDKs::Set& Installed() {
  static OrvaAdNetworkSDKs::Set set;
  return set;
}

}  // namespace

void OrvaAdNetworkSDKs::Install(Set sdks) {
  Set old;
  {
    std::lock_guard guard(Lock());
    old = std::move(Installed());
    Installed() = std::move(sdks);
  }
  // `old` is released here, outside the lock: an SDK may join its threads on the way out.
}

OrvaAdNetworkSDKs::Set OrvaAdNetworkSDKs::Current() {
  std::lock_guard guard(Lock());
  return Installed();
}
