#pragma once
// Operations, bodies and replies of the user routes: "/user/<id>" (login, user type,
// user record, coin changes), "/coins/cost/<id>" and "/bonus/video_bonus/<id>".
// Member names are the JSON names.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/OrvaAPI.h"
#include "backend/OrvaLoginModels.h"
#include "backend/OrvaRemoteConfig.h"
#include "backend/OrvaUser.h"

namespace OrvaClient {

using OrvaNetwork::OrvaAPIOperation;
using OrvaNetwork::OrvaAPIOutput;
using OrvaNetwork::OrvaAPIRecordInput;
using OrvaNetwork::OrvaAPIRecordOutput;

class LoginAPIOperation : public OrvaAPIOperation {
 public:
  LoginAPIOperation();
};

class LoginAPIInput : public OrvaAPIRecordInput<LoginAPIInput> {
 public:
  std::string action = "sign_in";
  LoginInputUserInfo user;
  LoginInputDeviceInfo device_info;
  LoginInputCommonInfo login_info;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("action", self.action);
    field("user", self.user);
    field("device_info", self.device_info);
    field("login_info", self.login_info);
  }
};

// The reply of the login and of the user-type change.
class LoginAPIOutput : public OrvaAPIOutput {
 public:
  std::optional<OrvaUser> user;
  // Null when the reply carries none (or one that cannot be read, which is logged): the
  // current configuration then stays.
  std::shared_ptr<OrvaRemoteConfig> remote_config;
  int64_t utc_time = 0;  // seconds since 1970 UTC

  static std::optional<LoginAPIOutput> FromJson(const nlohmann::json& reply, std::string* error = nullptr);
};

class ChangeUTAPIOperation : public OrvaAPIOperation {
 public:
  ChangeUTAPIOperation();
};

// The user record of a user-type change: only `ut`.
class ChangeUTUserInfo {
 public:
  std::string ut;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("ut", self.ut);
  }
};

class ChangeUTAPIInput : public OrvaAPIRecordInput<ChangeUTAPIInput> {
 public:
  std::string action = "modify_user_type";
  ChangeUTUserInfo user;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("action", self.action);
    field("user", self.user);
  }
};

// "update_user" with the whole cached record (user name, e-mail or A/B group changed).
class UpdateUserAPIOperation : public OrvaAPIOperation {
 public:
  UpdateUserAPIOperation();
};

class UpdateUserAPIInput : public OrvaAPIRecordInput<UpdateUserAPIInput> {
 public:
  std::string action = "update_user";
  OrvaUser user;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("action", self.action);
    field("user", self.user);
  }
};

// A reply that carries the user record.
class UserAPIOutput : public OrvaAPIRecordOutput<UserAPIOutput> {
 public:
  std::optional<OrvaUser> user;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("user", self.user);
  }
};

class UpdateCoinsChangeListAPIOperation : public OrvaAPIOperation {
 public:
  UpdateCoinsChangeListAPIOperation();
};

class UpdateCoinsChangeListAPIInput : public OrvaAPIRecordInput<UpdateCoinsChangeListAPIInput> {
 public:
  std::string action = "update_coins_count";
  std::vector<OrvaUserCoinsChangeItem> change_list;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("action", self.action);
    field("change_list", self.change_list);
  }
};

class DeductCoinsAPIOperation : public OrvaAPIOperation {
 public:
  DeductCoinsAPIOperation();
};

class DeductCoinsAPIInput : public OrvaAPIRecordInput<DeductCoinsAPIInput> {
 public:
  int64_t cost_coins = 0;
  std::string reason;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("cost_coins", self.cost_coins);
    field("reason", self.reason);
  }
};

// The backend's own error fields are handed to the caller as they are.
class DeductCoinsAPIOutput : public OrvaAPIRecordOutput<DeductCoinsAPIOutput> {
 public:
  std::optional<OrvaUser> user;
  int error_code = 0;
  std::string error_msg;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("user", self.user);
    field("error_code", self.error_code);
    field("error_msg", self.error_msg);
  }
};

class WatchVideoForBonusAPIOperation : public OrvaAPIOperation {
 public:
  WatchVideoForBonusAPIOperation();
};

class WatchVideoForBonusAPIInput : public OrvaAPIRecordInput<WatchVideoForBonusAPIInput> {
 public:
  int game_reward = 0;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("game_reward", self.game_reward);
  }
};

class WatchVideoForBonusAPIOutput : public OrvaAPIRecordOutput<WatchVideoForBonusAPIOutput> {
 public:
  std::optional<OrvaUser> user;
  int reward = 0;
  int error_code = 0;
  std::string error_msg;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("user", self.user);
    field("reward", self.reward);
    field("error_code", self.error_code);
    field("error_msg", self.error_msg);
  }
};

}  // namespace OrvaClient
