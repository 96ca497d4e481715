/*
 * Groups the login data into three flat records for the user, the device and the connection. Each
 * has a VisitFields that passes its JSON names and members to a callback. Some facts appear in
 * more than one record, and nothing here keeps the copies in step.
 */
#pragma once
// The parts of the login body. Member names are the JSON names.

#include <string>

#include "backend/OrvaConfigJson.h"

namespace OrvaClient {

// The user as the login presents it: attribution, A/B group and device facts.
class LoginInputUserInfo {
 public:
  std::string category;
  std::string media_source;
  std::string af_channel;
  std::string campaign_id;
  std::string ut;
  std::string custom_group;
  std::string name;
  std::string country_code;
  int timezone = 0;

  // Self may be const, so one list can serve both writing and reading. A new member must be added
  // here as well, or the callback never sees it.
  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("category", self.category);
    field("media_source", self.media_source);
    field("af_channel", self.af_channel);
    field("campaign_id", self.campaign_id);
    field("ut", self.ut);
    field("custom_group", self.custom_group);
    field("name", self.name);
    field("country_code", self.country_code);
    field("timezone", self.timezone);
  }
};

class LoginInputDeviceInfo {
 public:
  std::string message_name;
  std::string device_id;
  std::string advertise_id;
  std::string localizedModel;
  std::string device_model;
  std::string os_TypeVersion;
  // Held as text, not as a boolean, so the JSON value is a string; a record that nobody fills says
  // NO.
  std::string needWuPower = "NO";  // "YES" when the device is out of control
  std::string platform;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("message_name", self.message_name);
    field("device_id", self.device_id);
    field("advertise_id", self.advertise_id);
    field("localizedModel", self.localizedModel);
    field("device_model", self.device_model);
    field("os_TypeVersion", self.os_TypeVersion);
    field("needWuPower", self.needWuPower);
    field("platform", self.platform);
  }
};

// Its device_id, device_model and os_TypeVersion repeat members of LoginInputDeviceInfo, and its
// country_code repeats one of LoginInputUserInfo, so code that fills the records must set both
// copies.
class LoginInputCommonInfo {
 public:
  std::string country_code;
  std::string device_id;
  std::string device_model;
  std::string network_type;  // a reachability name, e.g. "ReachableViaLocalAreaNetwork"
  std::string network_config;
  std::string carrier;
  std::string os_TypeVersion;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("country_code", self.country_code);
    field("device_id", self.device_id);
    field("device_model", self.device_model);
    field("network_type", self.network_type);
    field("network_config", self.network_config);
    field("carrier", self.carrier);
    field("os_TypeVersion", self.os_TypeVersion);
  }
};

}  // namespace OrvaClient
