/*
 * Drives the backend login and starts the ads from what it brings. StartLaunch subscribes to
 * category changes and calls login; a success feeds the event tracker and runs startAds, and a
 * later category change goes through relogin, which starts the ads again if the user type moved.
 * login and relogin share loginInFlight_, so one request is out at a time, and a handled reply
 * ends in LoginEnded, which releases a waiting relogin. Replies and the listener hold a weak
 * pointer to alive_ and do nothing once the instance is gone.
 */
#include "setup/OrvaAppLaunchControl.h"

#include "ads/OrvaInterstitialHelper.h"
#include "ads/OrvaVideoAdConfigConvert.h"
#include "ads/OrvaVideoAdHelper.h"
#include "analytics/MonetizationAppsFlyerManager.h"
#include "analytics/PavoEventTracker.h"
#include "backend/Client.h"
#include "backend/OrvaConfigCache.h"
#include "backend/OrvaUserInfoCache.h"
#include "engine/util/Log.h"
#include "setup/LaunchTimeline.h"
#include "setup/Orva3LaunchEventHelper.h"

namespace {

using OrvaClient::OrvaUserInfoCache;
using PavoEventSystem::PavoEventTracker;

}  // namespace

OrvaAppLaunchControl& OrvaAppLaunchControl::Instance() { return engine::Singleton<OrvaAppLaunchControl>::Instance(); }

bool OrvaAppLaunchControl::HasInstance() { return engine::Singleton<OrvaAppLaunchControl>::HasInstance(); }

void OrvaAppLaunchControl::ResetForTesting() {
  // Not in the destructor: at exit the manager may be gone first.
  if (HasInstance() && MonetizationAppsFlyerManager::HasInstance()) {
    OrvaAppLaunchControl& c = Instance();
    // Still 0 when StartLaunch never ran, so there is nothing to remove.
    if (c.categoryListener_)
      MonetizationAppsFlyerManager::Instance().UserCategoryChanged.RemoveListener(c.categoryListener_);
  }
  engine::Singleton<OrvaAppLaunchControl>::ResetForTesting();
}

const char* OrvaAppLaunchControl::LoginStateName(LoginState state) {
  switch (state) {
    case LoginState::NotStarted: return "not_started";
    case LoginState::Pending: return "pending";
    case LoginState::Succeeded: return "success";
    case LoginState::Failed: return "failed";
  }
  return "?";
}

void OrvaAppLaunchControl::StartLaunch(IAppsFlyerTracker* appTracker) {
  if (started_) return;
  started_ = true;
  hasAppTracker_ = appTracker != nullptr;
  // The lambda below captures this, which the manager may outlive; the weak pointer locks to null
  // after the instance is destroyed.
  std::weak_ptr<int> alive = alive_;
  categoryListener_ =
      MonetizationAppsFlyerManager::Instance().UserCategoryChanged.AddListener([this, alive](bool changed) {
        if (alive.lock()) AppFlyerCategoryDidConfirmed(changed);
      });
  login();
}

void OrvaAppLaunchControl::login() {
  if (loginInFlight_) return;
  loginInFlight_ = true;
  loginState_ = LoginState::Pending;
  LaunchTimeline::Record("login_sent");
  std::weak_ptr<int> alive = alive_;
  OrvaClient::Client::Login(
      [this, alive](const OrvaClient::LoginAPIOutput&) {
        if (!alive.lock()) return;
        // Runs while loginInFlight_ is still true: a relogin asked for by a LoginSuccess listener
        // waits until startAds is done and LoginEnded releases it.
        loginSucceed();
        LoginEnded();
      },
      [this, alive](const OrvaNetwork::NetworkError& error) {
        if (!alive.lock()) return;
        loginFailed(error);
        LoginEnded();
      });
}

void OrvaAppLaunchControl::loginSucceed() {
  loginState_ = LoginState::Succeeded;
  LaunchTimeline::Record("login_success");
  const OrvaClient::OrvaUser& user = OrvaUserInfoCache::Instance().CurrentUser();
  PavoEventTracker& tracker = PavoEventTracker::Instance();
  // The tracker gets country and id before LoginSuccess and startAds, so it already has the new
  // user when those run.
  tracker.ConfigCountryCode(user.country_code);
  tracker.ConfigUserId(user.user_id);
  LoginSuccess.Invoke();
  startAds();
}

void OrvaAppLaunchControl::loginFailed(const OrvaNetwork::NetworkError& error) {
  loginState_ = LoginState::Failed;
  loginError_ = error.ToString();
  engine::Log::Warning("OrvaAppLaunchControl: the login failed, ads stay unconfigured: " + loginError_);
  LaunchTimeline::Record("login_failed", loginError_);
  LoginFailed.Invoke();
}

void OrvaAppLaunchControl::LoginEnded() {
  // Both flags are cleared before relogin is called: with loginInFlight_ still set it would queue
  // itself again instead of sending. Several requests made during one login collapse into a single
  // relogin.
  loginInFlight_ = false;
  if (!reloginWanted_) return;
  reloginWanted_ = false;
  relogin();
}

void OrvaAppLaunchControl::AppFlyerCategoryDidConfirmed(bool changed) {
  LaunchTimeline::Record("attribution_reported", MonetizationAppsFlyerManager::Instance().conversionInfo.UserCategory +
                                                     (changed ? ", category changed" : ""));
  if (changed) relogin();
}

void OrvaAppLaunchControl::relogin() {
  if (loginInFlight_) {
    reloginWanted_ = true;
    return;
  }
  engine::Log::Info("will relogin");
  const OrvaClient::OrvaUser& before = OrvaUserInfoCache::Instance().CurrentUser();
  // Copied before the request, because the reply callback reads the same cache entry again: a type
  // going from "a" to "b" is recorded as "a->b" and restarts the ads, while "a" to "a" does not.
  const std::string oldType = before.ut;
  const bool firstSignup = before.first_signup_user == 1;
  // loginState_ stays as it is from here on: it tells the outcome of login, not of a relogin.
  loginInFlight_ = true;
  ++relogins_;
  LaunchTimeline::Record("relogin_sent");
  std::weak_ptr<int> alive = alive_;
  OrvaClient::Client::Login(
      [this, alive, oldType, firstSignup](const OrvaClient::LoginAPIOutput&) {
        if (!alive.lock()) return;
        engine::Log::Info("Relogin Success");
        OrvaClient::OrvaUser& user = OrvaUserInfoCache::Instance().CurrentUser();
        if (firstSignup) user.first_signup_user = 1;
        const std::string newType = user.ut;
        LaunchTimeline::Record("relogin_success", oldType + "->" + newType);
        if (newType != oldType) {
          startAds();
          Orva3LaunchEventHelper::Instance().LogUserModeChange(oldType, newType);
        }
        // Raised after a successful relogin even when the user type stayed the same.
        ReLoginSuccessOnChannelChanged.Invoke();
        LoginEnded();
      },
      [this, alive](const OrvaNetwork::NetworkError& error) {
        if (!alive.lock()) return;
        ++reloginFailures_;
        engine::Log::Warning("Relogin Fail: " + error.ToString());
        LaunchTimeline::Record("relogin_failed", error.ToString());
        LoginEnded();
      });
}

void OrvaAppLaunchControl::startAds() {
  std::shared_ptr<const OrvaClient::OrvaRemoteConfig> config = OrvaClient::OrvaConfigCache::Instance().RemoteConfig();
  // Compact output; invalid UTF-8 in a config text is replaced instead of making dump throw.
  PavoEventTracker::Instance().ConfigAdConfig(
      config->video_config.ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));

  std::optional<OrvaMonetizationAdsInitializationModel> video =
      OrvaVideoAdConfigConvert::toInitializationModel(config->video_config);
  // Video and interstitials are independent: a refused section leaves just its own format
  // unstarted and uncounted.
  if (video) {
    video->internalEventPercentage = config->misc_config.ad_sdk_event_percentage;
    OrvaVideoAdHelper::Instance().StartWithConfigure(video);
    ++videoStarts_;
    LaunchTimeline::Record("video_ads_started");
  }

  std::optional<OrvaMonetizationAdsInitializationModel> interstitial = OrvaVideoAdConfigConvert::toInitializationModel(
      OrvaVideoAdConfigConvert::FromInterstitialConfig(config->interstitial_ads_config));
  if (interstitial) {
    OrvaInterstitialHelper::Instance().StartWithConfigure(interstitial);
    ++interstitialStarts_;
    LaunchTimeline::Record("interstitial_ads_started");
  }
}
