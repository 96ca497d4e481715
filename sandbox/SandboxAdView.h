#pragma once
// The sandbox networks' ad on screen: the layout "Prefabs/Sandbox/TestAd" (full screen)
// or "Prefabs/Sandbox/TestBanner" (a strip at the bottom), created at the scene root
// above every window and kept across scene changes. The card names the network, the
// format and the placement id. A full-screen ad counts down (real time) and then shows
// its close button "CloseAd"; a rewarded one can be left early with "SkipAd", which
// earns no reward. "Card/AdAction" is the ad's call to action (a click), as is a tap on
// a banner. While a full-screen
// ad is on screen the app is paused as the platform pauses it under another
// activity (so game sound pauses), and resumed after the last one closes. Main thread
// only.

#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class SandboxAdView : public engine::Component {
 public:
  static constexpr const char* kTemplate = "Prefabs/Sandbox/TestAd";
  static constexpr const char* kBannerTemplate = "Prefabs/Sandbox/TestBanner";
  // Above the window manager's windows and their raised pop-ups.
  static constexpr int kSortingOrder = 30000;

  struct Card {
    std::string network;
    std::string format;  // "rewarded video", "interstitial", "banner"
    std::string placementId;
    bool rewarded = false;
    bool banner = false;
    double countdownSeconds = 5;
    bool autoClose = false;  // closes itself, watched to the end, when the countdown is over
  };

  // Puts the ad on screen. `finished` (watched to the end or not) runs once when the
  // user closes it (or it closes itself); the view is gone by then. `clicked` on
  // every tap of the call to action. `wanted` is asked every frame: once it answers
  // false (the ad was hidden or destroyed) the view goes away without `finished`. Null
  // (with a log line) without an engine or the layout.
  static SandboxAdView* Open(const Card& card, std::function<void(bool watchedToEnd)> finished,
                             std::function<void()> clicked, std::function<bool()> wanted);
  // Full-screen ads on screen now.
  static int OpenFullScreenCount() { return openFullScreen_; }

  // Takes the view away without calling `finished`.
  void Close();

  void Update() override;
  void OnDestroy() override;

  const Card& card() const { return card_; }
  // Seconds of the countdown left (0 once the close button shows).
  double remaining() const;

 private:
  void Layout();
  void Finish(bool watchedToEnd);
  void Refresh();

  Card card_;
  std::function<void(bool)> finished_;
  std::function<void()> clicked_;
  std::function<bool()> wanted_;
  double openedAt_ = 0;
  bool countedFullScreen_ = false;
  bool closed_ = false;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::Button> close_;
  engine::Ref<engine::Button> skip_;

  static inline int openFullScreen_ = 0;
};
