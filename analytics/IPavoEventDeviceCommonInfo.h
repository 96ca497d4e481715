#pragma once
// The device information the event SDK reads. Texts may be empty when the platform has
// no answer. Main thread only.

#include <functional>
#include <string>

namespace PavoEventSystem {

class IPavoEventDeviceCommonInfo {
 public:
  virtual ~IPavoEventDeviceCommonInfo() = default;

  // Asks the platform for the advertising identifier. `result` runs once on the main
  // thread: true when the platform answered (the identifier may still be empty), false
  // at once when the request could not start.
  virtual void StartFetch(std::function<void(bool success)> result) = 0;
  virtual std::string CountryCode() = 0;
  virtual int TimeZone() = 0;
  virtual std::string DeviceId() = 0;
  virtual std::string AdvertiseId() = 0;
  virtual std::string OriginalDeviceId() = 0;
  virtual std::string OriginalAdvertiseId() = 0;
  virtual std::string LocalizedModel() = 0;
  virtual std::string DeviceModel() = 0;
  virtual std::string OSTypeVersion() = 0;
  virtual bool IsDeviceOutOfControl() = 0;
  virtual std::string Platform() = 0;
  virtual std::string NewtworkConfig() = 0;
  virtual std::string Carrier() = 0;
  virtual std::string DeviceSavedUserName() = 0;
  virtual std::string LocalLanguageCode() = 0;
  virtual void DeleteUserFromDevice() = 0;
  virtual std::string IsVPN() = 0;
  virtual std::string MCCMNC() = 0;
};

}  // namespace PavoEventSystem
