#pragma once
// The launch sequence of the SDK family: logs in to the backend, starts the video and
// interstitial mediation with the remote configuration the login brought, and logs in
// again when the attribution service changes the user's category.
//
//   StartLaunch  subscribes AppFlyerCategoryDidConfirmed to the attribution manager's
//                UserCategoryChanged, then login. Once per process.
//   login        Client::Login. Success: the event SDK gets the cached user's country
//                code and id, LoginSuccess is raised, then startAds. Failure:
//                LoginFailed. No retry: without a login, ads stay unconfigured.
//   relogin      on a category change only: logs "will relogin", logs in again and on
//                success ("Relogin Success") restores a first-signup flag the reply
//                dropped; when the user type changed, startAds again and
//                Orva3LaunchEventHelper::LogUserModeChange; then
//                ReLoginSuccessOnChannelChanged. Failure: "Relogin Fail: <error>",
//                nothing changes. Asked while a login is still out, it runs once that
//                login has ended, so replies never overtake each other.
//   startAds     the event SDK gets the video section as JSON (ConfigAdConfig); the
//                video section converted (OrvaVideoAdConfigConvert) with the remote
//                misc_config.ad_sdk_event_percentage starts OrvaVideoAdHelper; the
//                interstitial section read as a video section starts
//                OrvaInterstitialHelper. A section the conversion refuses (no
//                sdk_config: "video config is null or empty") starts nothing.
//
// Process-wide instance created under a lock; everything else on the main thread. The
// hooks are raised on the main thread.

#include <memory>
#include <string>

#include "engine/core/Singleton.h"
#include "engine/ui/UiEvent.h"

class IAppsFlyerTracker;
namespace OrvaNetwork {
struct NetworkError;
}

class OrvaAppLaunchControl {
 public:
  enum class LoginState { NotStarted, Pending, Succeeded, Failed };

  static OrvaAppLaunchControl& Instance();
  static bool HasInstance();

  engine::UiEvent<> LoginSuccess;
  engine::UiEvent<> LoginFailed;
  engine::UiEvent<> ReLoginSuccessOnChannelChanged;

  // `appTracker`: the attribution service when the build has one, else null (kept for
  // diagnostics only). Does nothing when called again.
  void StartLaunch(IAppsFlyerTracker* appTracker);
  void login();
  void relogin();
  void startAds();
  void loginSucceed();
  void loginFailed(const OrvaNetwork::NetworkError& error);
  void AppFlyerCategoryDidConfirmed(bool changed);

  // Diagnostics for the automation dump.
  bool started() const { return started_; }
  bool hasAppTracker() const { return hasAppTracker_; }
  LoginState loginState() const { return loginState_; }
  static const char* LoginStateName(LoginState state);
  const std::string& loginError() const { return loginError_; }
  int relogins() const { return relogins_; }
  int reloginFailures() const { return reloginFailures_; }
  int videoStarts() const { return videoStarts_; }
  int interstitialStarts() const { return interstitialStarts_; }

  // Drops the instance (its subscription and hooks). Replies still out are ignored.
  // Tests only.
  static void ResetForTesting();

 private:
  friend class engine::Singleton<OrvaAppLaunchControl>;
  OrvaAppLaunchControl() = default;
  void LoginEnded();

  bool started_ = false;
  bool hasAppTracker_ = false;
  int categoryListener_ = 0;
  bool loginInFlight_ = false;
  bool reloginWanted_ = false;
  LoginState loginState_ = LoginState::NotStarted;
  std::string loginError_;
  int relogins_ = 0;
  int reloginFailures_ = 0;
  int videoStarts_ = 0;
  int interstitialStarts_ = 0;
  // Replies check it: a reply for a dropped instance is ignored.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
