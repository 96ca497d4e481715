#pragma once
// The device facts the backend login reports, from one source chosen at start-up.
// Main thread only.

#include <functional>
#include <string>

namespace OrvaDeviceInfo {

class IDeviceCommonInfo {
 public:
  virtual ~IDeviceCommonInfo() = default;

  // Fetches the advertising identifier; `done` runs once on the main thread with
  // whether one was got (possibly before StartFetch returns when none can be asked for).
  virtual void StartFetch(std::function<void(bool ok)> done) = 0;
  // The identifier the last fetch got; empty before.
  virtual std::string AdvertiseId() = 0;
  virtual std::string CountryCode() = 0;
  // Offset from UTC in whole hours.
  virtual int TimeZone() = 0;
  virtual std::string DeviceId() = 0;
  virtual std::string DeviceModel() = 0;
  virtual std::string OSTypeVersion() = 0;
  virtual std::string Carrier() = 0;
  virtual std::string DeviceSavedUserName() = 0;
  virtual bool IsVPN() = 0;
  virtual std::string MCCMNC() = 0;
  virtual std::string LocalizedModel() = 0;
  virtual std::string NewtworkConfig() = 0;
  virtual bool IsDeviceOutOfControl() = 0;
  virtual std::string Platform() = 0;
  virtual std::string LocalLanguageCode() = 0;
  // Forgets a user the device keeps for the app.
  virtual void DeleteUserFromDevice() = 0;
};

}  // namespace OrvaDeviceInfo
