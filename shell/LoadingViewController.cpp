#include "shell/LoadingViewController.h"

#include <algorithm>
#include <charconv>

#include "analytics/EventLogger.h"
#include "analytics/MonetizationAppsFlyerManager.h"
#include "content/LoadFromFile.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/util/Log.h"
#include "setup/LaunchTimeline.h"
#include "setup/OrvaAppLaunchControl.h"
#include "shell/WindowManagerV2.h"

namespace {

// Shortest text that reads back as the same number ("3", "2.5", "0.1").
std::string DecimalText(double value) {
  // The shortest form of a double needs at most 24 characters, so the buffer cannot run out and
  // the error code is not checked.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Whether this frame is at or after game time `until` (seconds). The microsecond of
// slack keeps a frame that lands on `until` but adds up to a hair less from counting as
// too early.
bool ReachedGameTime(double until) { return engine::Engine::Get().time().time >= until - 1e-6; }

float ScreenAspect() {
  engine::Engine& e = engine::Engine::Get();
  // A screen without height counts as square, which avoids a division by zero.
  return e.screenHeight() > 0 ? float(e.screenWidth()) / float(e.screenHeight()) : 1.0f;
}

}  // namespace

engine::Vector2 LoadingViewController::FitSize(engine::Vector2 design, float screenAspect) {
  if (design.y <= 0 || screenAspect <= 0) return design;
  float designAspect = design.x / design.y;
  if (designAspect <= screenAspect) return design;
  // For a 1080 x 1920 design (aspect 0.5625) on a screen of aspect 0.45, the height becomes 1080 /
  // 0.45 = 2400 and the width 0.5625 * 2400 = 1350, so the picture overhangs at the sides.
  float height = design.x / screenAspect;
  return {designAspect * height, height};
}

void LoadingViewController::FitPicture() {
  // Stored before the image check, so Update does not call this again each frame when there is no
  // picture.
  RadioFactor = ScreenAspect();
  engine::UiImage* image = m_backgroundImage.get();
  if (!image) return;
  engine::RectTransform* rt = engine::RectTransform::Of(image->gameObject());
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->sizeDelta = FitSize(WindowManagerV2::GetDesignResolution(), RadioFactor);
  rt->SetAnchoredPosition({0, 0});
}

float LoadingViewController::Progress(double elapsed, double longest) {
  // Written as a negation so that NaN also gives a full bar.
  if (!(longest > 0)) return 1;
  double t = std::clamp(elapsed / longest, 0.0, 1.0);
  // Halfway through the wait t is 0.5 and the result is 1 - 0.25 = 0.75.
  return float(1 - (1 - t) * (1 - t));
}

void LoadingViewController::ShowProgress() {
  engine::RectTransform* fill = m_progressFill.get();
  engine::RectTransform* track = fill ? fill->parentRectTransform() : nullptr;
  if (!track) return;
  const float trackWidth = track->size().x;
  // Capped at the track's width; a track taller than wide would otherwise make the fill shrink as
  // the share grows.
  const float dot = std::min(track->size().y, trackWidth);
  const float share = finished_ ? 1 : Progress(engine::Engine::Get().time().time - waitStart_, longestWait_);
  fill->SetAnchors({0, 0}, {0, 1});
  fill->pivot = {0, 0.5f};
  // A 400 x 20 track at share 0.75 gives 20 + 380 * 0.75 = 305. The zero height means the full
  // track height, because the anchors stretch vertically.
  fill->sizeDelta = {dot + (trackWidth - dot) * share, 0};
  fill->SetAnchoredPosition({0, 0});
}

void LoadingViewController::Start() {
  FitPicture();
  engine::Engine& e = engine::Engine::Get();
  enterTime = e.time().realtime;
  engine::PlayerPrefs& prefs = e.prefs();
  isFirstLaunch = prefs.GetInt("PlayerFirstLaunch", 0) == 0;
  if (isFirstLaunch) {
    // Stored at once: a launch cut short before the home page still counts.
    prefs.SetInt("PlayerFirstLaunch", 1);
    prefs.Save();
  }

  engine::Ref<LoadingViewController> self(this);
  categoryListener_ = MonetizationAppsFlyerManager::Instance().UserCategoryChanged.AddListener([self](bool changed) {
    if (LoadingViewController* c = self.get()) c->OnCategoryConfirmed(changed);
  });
  loginListener_ = OrvaAppLaunchControl::Instance().LoginSuccess.AddListener([self] {
    if (LoadingViewController* c = self.get()) c->isLoginSuccess = true;
  });
  subscribed_ = true;
  // Not waited for: a failed fetch leaves the stored or built-in catalog.
  LoadFromFile::DownloadLevelJsonFile();

  waitStart_ = e.time().time;
  // Has to match the limits of the two coroutines, or the bar would fill too early or jump at the
  // end.
  longestWait_ = isFirstLaunch ? kFirstLaunchChecks * kCheckSeconds : kNormalChecks * kCheckSeconds + kAfterLoginSeconds;
  ShowProgress();
  StartCoroutine(isFirstLaunch ? FirstLaunchWait() : NormalWait());
}

void LoadingViewController::Update() {
  // Exact comparison works here: the same screen size gives the same quotient, so the picture is
  // refitted only after a change.
  if (ScreenAspect() != RadioFactor) FitPicture();
  ShowProgress();
}

void LoadingViewController::OnDestroy() {
  if (!subscribed_) return;
  subscribed_ = false;
  MonetizationAppsFlyerManager::Instance().UserCategoryChanged.RemoveListener(categoryListener_);
  OrvaAppLaunchControl::Instance().LoginSuccess.RemoveListener(loginListener_);
}

void LoadingViewController::OnCategoryConfirmed(bool changed) {
  // This asks the attribution manager, not the isFirstLaunch field, which comes from the
  // preferences.
  if (MonetizationAppsFlyerManager::Instance().IsFirstLaunch()) {
    double seconds = engine::Engine::Get().time().realtime - enterTime;
    EventLogger::Instance().LogEvent("ReceivedAFConvertionData", "time", DecimalText(seconds));
  }
  isAppflyerSuccess = true;
}

bool LoadingViewController::FirstLaunchReady() const {
  return MonetizationAppsFlyerManager::Instance().UserCategory() && isLoginSuccess;
}

// Checks are counted from the start of the wait, so frame rounding does not add up
// over 30 one-second waits. Between checks the wait also ends in the frame the signal
// it waits for arrives, so a launch never idles on a signal that is already in.
engine::Task LoadingViewController::FirstLaunchWait() {
  const double start = engine::Engine::Get().time().time;
  for (int i = 0; i < kFirstLaunchChecks; ++i) {
    if (FirstLaunchReady()) break;
    const double next = start + (i + 1) * kCheckSeconds;
    co_await engine::WaitUntil{[this, next] { return FirstLaunchReady() || ReachedGameTime(next); }};
  }
  GoToNext();
}

engine::Task LoadingViewController::NormalWait() {
  const double start = engine::Engine::Get().time().time;
  for (int i = 0; i < kNormalChecks; ++i) {
    if (isLoginSuccess) break;
    const double next = start + (i + 1) * kCheckSeconds;
    co_await engine::WaitUntil{[this, next] { return isLoginSuccess || ReachedGameTime(next); }};
  }
  co_await engine::WaitForSeconds{kAfterLoginSeconds};
  GoToNext();
}

void LoadingViewController::GoToNext() {
  finished_ = true;
  LaunchTimeline::Record("loading_closed", isFirstLaunch ? "first launch" : "later launch");
  const bool firstLaunch = isFirstLaunch;
  WindowManagerV2::CloseView(WindowManagerV2::NormalWindowDistance);
  if (!firstLaunch) return;
  const auto& category = MonetizationAppsFlyerManager::Instance().UserCategory();
  EventLogger::Instance().LogEvent(category && *category == "Organic" ? "LaunchAsNormalUser" : "LaunchAsAdUser");
}
