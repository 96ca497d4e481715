#pragma once
// The device facts from the platform: the native device-information class
// "com.bridge.tarvo.nativebridge.DeviceInfoBridge" by its method names ("CountryCode",
// "TimeZone", "DeviceId", "DeviceModel", "OSTypeVersion", "Carrier",
// "DeviceSavedUserName", "checkForVPNConnectivity", "CurrentNetworkMCCInfo") through
// engine::NativeBridge, and the advertising identifier through engine::AdvertisingId.
// A class or method the platform lacks answers empty text (and false, 0), with a
// warning. Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "backend/IDeviceCommonInfo.h"
#include "engine/platform/NativeBridge.h"

namespace OrvaDeviceInfo {

class NativeDeviceCommonInfo : public IDeviceCommonInfo {
 public:
  static constexpr const char* kBridgeClass = "com.bridge.tarvo.nativebridge.DeviceInfoBridge";

  // Logs "OrvaDeviceInfo will start fetch device id", asks the platform, stores the
  // identifier and logs "OrvaDeviceInfo did fetch device id <id>"; calls back at once
  // with false when the platform cannot be asked. Also reopens the bridge object, so
  // that every login reads fresh facts.
  void StartFetch(std::function<void(bool ok)> done) override;
  std::string AdvertiseId() override { return advertiseId_; }
  std::string CountryCode() override { return Call("CountryCode"); }
  int TimeZone() override;
  std::string DeviceId() override { return Call("DeviceId"); }
  std::string DeviceModel() override { return Call("DeviceModel"); }
  std::string OSTypeVersion() override { return Call("OSTypeVersion"); }
  std::string Carrier() override { return Call("Carrier"); }
  std::string DeviceSavedUserName() override { return Call("DeviceSavedUserName"); }
  bool IsVPN() override { return Call("checkForVPNConnectivity") == "true"; }
  std::string MCCMNC() override { return Call("CurrentNetworkMCCInfo"); }
  std::string LocalizedModel() override { return ""; }
  std::string NewtworkConfig() override { return ""; }
  bool IsDeviceOutOfControl() override { return false; }
  std::string Platform() override { return "Android"; }
  std::string LocalLanguageCode() override { return "CN"; }
  void DeleteUserFromDevice() override {}

 private:
  std::string Call(std::string_view method);

  std::unique_ptr<engine::NativeBridgeObject> bridge_;
  bool warnedMissing_ = false;
  std::string advertiseId_;
  // Fetches of an instance that is gone must not call back into it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace OrvaDeviceInfo
