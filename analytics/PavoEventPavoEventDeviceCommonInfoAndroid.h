#pragma once
// The device information over the native device-information bridge class
// "com.tarvo.bridge.androidfoundationhelper.DeviceInfoBridge" (one object, created with
// the implementation; a missing class is looked up again on the next call) and the
// platform's advertising identifier. Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "analytics/IPavoEventDeviceCommonInfo.h"
#include "engine/platform/NativeBridge.h"

namespace PavoEventSystem {

class PavoEventPavoEventDeviceCommonInfoAndroid : public IPavoEventDeviceCommonInfo {
 public:
  static constexpr const char* kBridgeClassName = "com.tarvo.bridge.androidfoundationhelper.DeviceInfoBridge";

  PavoEventPavoEventDeviceCommonInfoAndroid();

  void StartFetch(std::function<void(bool success)> result) override;
  std::string CountryCode() override { return Call("CountryCode"); }
  // The bridge's whole hours from UTC; 0 when it has no number.
  int TimeZone() override;
  std::string DeviceId() override { return Call("DeviceId"); }
  std::string AdvertiseId() override { return *advertiseId; }
  std::string OriginalDeviceId() override { return DeviceId(); }
  std::string OriginalAdvertiseId() override { return *advertiseId; }
  std::string LocalizedModel() override { return ""; }
  std::string DeviceModel() override { return Call("DeviceModel"); }
  std::string OSTypeVersion() override { return Call("OSTypeVersion"); }
  bool IsDeviceOutOfControl() override { return false; }
  std::string Platform() override { return "Android"; }
  std::string NewtworkConfig() override { return ""; }
  std::string Carrier() override { return Call("Carrier"); }
  std::string DeviceSavedUserName() override { return Call("DeviceSavedUserName"); }
  std::string LocalLanguageCode() override { return "CN"; }
  void DeleteUserFromDevice() override {}
  std::string IsVPN() override { return Call("checkForVPNConnectivity"); }
  std::string MCCMNC() override { return Call("CurrentNetworkMCCInfo"); }

  // The fetched advertising id ("" until a fetch answered); shared with the pending
  // answer, which may arrive after this object is gone.
  std::shared_ptr<std::string> advertiseId = std::make_shared<std::string>();

 private:
  // The bridge method's answer; "" without a bridge or such a method.
  std::string Call(std::string_view method);

  std::unique_ptr<engine::NativeBridgeObject> bridge_;
  bool complained_ = false;
};

}  // namespace PavoEventSystem
