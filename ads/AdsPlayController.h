#pragma once
// Interstitial pacing for play: StartPlay is called when the user starts playing a
// slime (0) and when the user leaves a play screen or switches the slime (1). An
// interstitial ("gameplay", placement key global) is shown only when at least
// switchers_config.Interstitial_Play_Interval seconds passed since the last one started
// (or since the controller was created) and a uniform draw in [0, 1] falls under the
// moment's probability (Interstitial_StartPlay_Radio_v1 / Interstitial_EndPlay_Radio_v1
// of the current remote configuration). Every refusal is logged as
// "StartAdVideoNotPlay" / "FinishAdVideoNotPlay" with the reason "inverval", "pass"
// followed by the probability, or the error the interstitial facade reported; a show is
// logged as "StartWatchVideo" with "startplay" or "endplay". No ready interstitial:
// nothing happens and nothing is logged.
//
// Time is the mediation's real-time clock (OrvaMonetizationAdsClock::Realtime, seconds);
// the draw is injectable. Process-wide instance, created on first use under a lock.
// Main thread only.

#include <functional>
#include <string>

#include "ads/OrvaMonetizationAdsEnums.h"

class AdsPlayController {
 public:
  static constexpr const char* kPlacement = "gameplay";

  static AdsPlayController& Instance();
  // Drops the instance (the next one starts its interval anew). Tests only.
  static void ResetForTesting();

  // A uniform draw in [0, 1]. Null restores a fresh generator per draw seeded from the
  // system's random source.
  using Draw = std::function<float()>;
  static void SetDrawForTesting(Draw draw);

  AdsPlayController();

  // The moment of the current request: 0 start of play, anything else end of play.
  int playType = 0;
  // When the last interstitial was started (the creation until then), seconds.
  double lastPlayTime = 0;

  void StartPlay(int placetype);
  bool ShouldPlay(int placetype);
  // The interstitial facade's will-play handler: a non-empty error is a not-play event.
  void AdsPlayControllerWillPlay(OrvaMonetizationAdsPlatform platform, const std::string& placementKey,
                                 const std::string& placementId, const std::string& errorMsg);

  // "StartAdVideoNotPlay" for 0, else "FinishAdVideoNotPlay".
  static const char* NotPlayEvent(int placetype);
  // The probability's default text form: the shortest decimal that reads back as the
  // same double ("0", "0.4000000059604645").
  static std::string ProbabilityText(double probability);
};
