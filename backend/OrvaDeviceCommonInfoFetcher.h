#pragma once
// The device information source of the backend client: every operation forwards to the
// IDeviceCommonInfo installed (the native one unless a test installs its own), and the
// A/B group lives here:
//   UmengChannelString   the stored preference "Umeng_first_launch_time1" when present;
//                        else "group_" + (the last three hex digits of MD5(device id)
//                        as a number, modulo 4, plus 1), stored under that key and
//                        written to disk
//   SetUmengChannelString  stores a given group under the same key
// Main thread only (Install is thread-safe).

#include <functional>
#include <memory>
#include <string>

#include "backend/IDeviceCommonInfo.h"

namespace OrvaDeviceInfo {

class OrvaDeviceCommonInfoFetcher {
 public:
  static constexpr const char* kGroupKey = "Umeng_first_launch_time1";

  // Null goes back to the native source.
  static void Install(std::shared_ptr<IDeviceCommonInfo> source);
  static IDeviceCommonInfo& Current();

  static void StartFetch(std::function<void(bool ok)> done) { Current().StartFetch(std::move(done)); }
  static std::string AdvertiseId() { return Current().AdvertiseId(); }
  static std::string CountryCode() { return Current().CountryCode(); }
  static int TimeZone() { return Current().TimeZone(); }
  static std::string DeviceId() { return Current().DeviceId(); }
  static std::string DeviceModel() { return Current().DeviceModel(); }
  static std::string OSTypeVersion() { return Current().OSTypeVersion(); }
  static std::string Carrier() { return Current().Carrier(); }
  static std::string DeviceSavedUserName() { return Current().DeviceSavedUserName(); }
  static bool IsVPN() { return Current().IsVPN(); }
  static std::string MCCMNC() { return Current().MCCMNC(); }
  static std::string LocalizedModel() { return Current().LocalizedModel(); }
  static std::string NewtworkConfig() { return Current().NewtworkConfig(); }
  static bool IsDeviceOutOfControl() { return Current().IsDeviceOutOfControl(); }
  static std::string Platform() { return Current().Platform(); }
  static std::string LocalLanguageCode() { return Current().LocalLanguageCode(); }
  static void DeleteUserFromDevice() { Current().DeleteUserFromDevice(); }

  static std::string UmengChannelString();
  static void SetUmengChannelString(const std::string& group);
  // The group a device id falls in, "group_1" .. "group_4".
  static std::string GroupOfDeviceId(const std::string& deviceId);
};

}  // namespace OrvaDeviceInfo
