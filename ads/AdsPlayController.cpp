/*
 * Decides whether an interstitial may interrupt play, and starts it. StartPlay passes the request
 * through the interval check and the draw in ShouldPlay, then checks that an ad is ready, and only
 * then installs the will-play handler, shows the ad and restarts the interval. Errors come back
 * through that handler and are logged under the moment kept in playType.
 */
#include "ads/AdsPlayController.h"

#include <charconv>
#include <mutex>

#include "ads/OrvaInterstitialHelper.h"
#include "ads/OrvaMonetizationAdsClock.h"
#include "analytics/EventLogger.h"
#include "backend/OrvaConfigCache.h"
#include "engine/core/Singleton.h"
#include "engine/util/Random.h"

namespace {

std::mutex& DrawLock() {
  static std::mutex lock;
  return lock;
}

AdsPlayController::Draw& InjectedDraw() {
  static AdsPlayController::Draw draw;
  return draw;
}

float DrawOnce() {
  AdsPlayController::Draw draw;
  {
    // The lock covers only the copy, so the draw itself runs unlocked and may call
    // SetDrawForTesting without a deadlock.
    std::lock_guard guard(DrawLock());
    draw = InjectedDraw();
  }
  return draw ? draw() : engine::Random::Range(0.0f, 1.0f);
}

OrvaClient::OrvaSwitcherConfig Switchers() {
  // Read anew for each decision, so a changed remote configuration counts from the next request.
  // Without a switchers block the default-constructed values apply.
  auto config = OrvaClient::OrvaConfigCache::Instance().RemoteConfig();
  return config->switchers_config ? *config->switchers_config : OrvaClient::OrvaSwitcherConfig{};
}

}  // namespace

AdsPlayController& AdsPlayController::Instance() { return engine::Singleton<AdsPlayController>::Instance(); }

void AdsPlayController::ResetForTesting() { engine::Singleton<AdsPlayController>::ResetForTesting(); }

void AdsPlayController::SetDrawForTesting(Draw draw) {
  std::lock_guard guard(DrawLock());
  InjectedDraw() = std::move(draw);
}

AdsPlayController::AdsPlayController() : lastPlayTime(OrvaMonetizationAdsClock::Realtime()) {}

const char* AdsPlayController::NotPlayEvent(int placetype) {
  return placetype == 0 ? "StartAdVideoNotPlay" : "FinishAdVideoNotPlay";
}

std::string AdsPlayController::ProbabilityText(double probability) {
  char buf[64];
  // The shortest form of a double needs at most 24 characters, so it fits the buffer.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, probability);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(probability);
}

void AdsPlayController::StartPlay(int placetype) {
  // Set before the checks because the will-play handler gets no placetype and reads this field to
  // name its event.
  playType = placetype;
  if (!ShouldPlay(placetype)) return;
  OrvaInterstitialHelper& interstitials = OrvaInterstitialHelper::Instance();
  if (!interstitials.IsInterstitialReady(kPlacement, OrvaMonetizationAdsPlacementKey::global, false)) return;
  // Installed before the show so that a report made during that call is not missed. It captures
  // nothing and looks the controller up when called.
  interstitials.SetInterstitialWillPlayHandler([](OrvaMonetizationAdsPlatform platform, const std::string& key,
                                                  const std::string& id, const std::string& error) {
    AdsPlayController::Instance().AdsPlayControllerWillPlay(platform, key, id, error);
  });
  interstitials.ShowInterstitial(kPlacement, OrvaMonetizationAdsPlacementKey::global);
  // Restarted here and not in ShouldPlay, so a refusal or a missing ad does not lengthen the wait.
  lastPlayTime = OrvaMonetizationAdsClock::Realtime();
  EventLogger::Instance().LogEvent("StartWatchVideo", std::string("reason"),
                                   std::string(placetype == 0 ? "startplay" : "endplay"));
}

bool AdsPlayController::ShouldPlay(int placetype) {
  const OrvaClient::OrvaSwitcherConfig switchers = Switchers();
  const double elapsed = OrvaMonetizationAdsClock::Realtime() - lastPlayTime;
  // With an interval of 30, 29.9 seconds is refused and exactly 30 passes.
  if (elapsed < double(switchers.Interstitial_Play_Interval)) {
    EventLogger::Instance().LogEvent(NotPlayEvent(placetype), std::string("reason"), std::string("inverval"));
    return false;
  }
  const double probability =
      placetype == 0 ? switchers.Interstitial_StartPlay_Radio_v1 : switchers.Interstitial_EndPlay_Radio_v1;
  // The comparison is strict: at 0.25 a draw of 0.2 plays and 0.25 is refused, and a probability
  // of 0 refuses even a draw of 0.
  if (probability > double(DrawOnce())) return true;
  EventLogger::Instance().LogEvent(NotPlayEvent(placetype), std::string("reason"),
                                   "pass" + ProbabilityText(probability));
  return false;
}

void AdsPlayController::AdsPlayControllerWillPlay(OrvaMonetizationAdsPlatform, const std::string&, const std::string&,
                                                  const std::string& errorMsg) {
  if (errorMsg.empty()) return;
  EventLogger::Instance().LogEvent(NotPlayEvent(playType), std::string("reason"), errorMsg);
}
