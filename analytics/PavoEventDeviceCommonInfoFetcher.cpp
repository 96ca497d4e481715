#include "analytics/PavoEventDeviceCommonInfoFetcher.h"

#include "analytics/PavoEventPavoEventDeviceCommonInfoAndroid.h"

namespace PavoEventSystem {
namespace {

std::unique_ptr<IPavoEventDeviceCommonInfo>& Slot() {
  static std::unique_ptr<IPavoEventDeviceCommonInfo> impl;
  return impl;
}

}  // namespace

IPavoEventDeviceCommonInfo& PavoEventDeviceCommonInfoFetcher::Impl() {
  auto& impl = Slot();
  if (!impl) impl = std::make_unique<PavoEventPavoEventDeviceCommonInfoAndroid>();
  return *impl;
}

void PavoEventDeviceCommonInfoFetcher::SetImplementationForTesting(std::unique_ptr<IPavoEventDeviceCommonInfo> impl) {
  Slot() = std::move(impl);
}

}  // namespace PavoEventSystem
