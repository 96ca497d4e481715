#pragma once
// Static access to the device information: every operation forwards to one
// implementation, created on first use (PavoEventPavoEventDeviceCommonInfoAndroid).
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "analytics/IPavoEventDeviceCommonInfo.h"

namespace PavoEventSystem {

class PavoEventDeviceCommonInfoFetcher {
 public:
  static void StartFetch(std::function<void(bool success)> result) { Impl().StartFetch(std::move(result)); }
  static std::string CountryCode() { return Impl().CountryCode(); }
  static int TimeZone() { return Impl().TimeZone(); }
  static std::string DeviceId() { return Impl().DeviceId(); }
  static std::string AdvertiseId() { return Impl().AdvertiseId(); }
  static std::string OriginalDeviceId() { return Impl().OriginalDeviceId(); }
  static std::string OriginalAdvertiseId() { return Impl().OriginalAdvertiseId(); }
  static std::string LocalizedModel() { return Impl().LocalizedModel(); }
  static std::string DeviceModel() { return Impl().DeviceModel(); }
  static std::string OSTypeVersion() { return Impl().OSTypeVersion(); }
  static bool IsDeviceOutOfControl() { return Impl().IsDeviceOutOfControl(); }
  static std::string Platform() { return Impl().Platform(); }
  static std::string NewtworkConfig() { return Impl().NewtworkConfig(); }
  static std::string Carrier() { return Impl().Carrier(); }
  static std::string DeviceSavedUserName() { return Impl().DeviceSavedUserName(); }
  static std::string LocalLanguageCode() { return Impl().LocalLanguageCode(); }
  static void DeleteUserFromDevice() { Impl().DeleteUserFromDevice(); }
  static std::string IsVPN() { return Impl().IsVPN(); }
  static std::string MCCMNC() { return Impl().MCCMNC(); }

  // Replaces the implementation (null: a new default one on next use). Tests only.
  static void SetImplementationForTesting(std::unique_ptr<IPavoEventDeviceCommonInfo> impl);

 private:
  static IPavoEventDeviceCommonInfo& Impl();
};

}  // namespace PavoEventSystem
