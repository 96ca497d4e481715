/*
 * Runs the setup once behind a static flag and, when the settings allow it, configures the Umeng
 * logger before registering it.
 */
#include "backend/GameSetup.h"

#include "analytics/EventLogger.h"
#include "analytics/UmengEventLogger.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"

namespace {

void StartAnalytics() {
  engine::Engine* e = engine::Engine::TryGet();
  // Settings live in the engine, so without one analytics is skipped, yet StartSetup still marks
  // the setup as done.
  if (!e || !e->settings().GetBool("umeng.enabled")) return;
  UmengEventLogger::ConfigUmeng(e->settings().GetString("umeng.app_key"),
                                e->prefs().GetString("Umeng_first_launch_time1"), false);
  EventLogger::Instance().AddEventLogger<UmengEventLogger>();
}

}  // namespace

void GameSetup::StartSetup() {
  if (hasSetup_) return;
  engine::Log::Info("will start set up");
  ++setupRuns_;
  StartAnalytics();
  hasSetup_ = true;
}

void GameSetup::ResetForTesting() {
  hasSetup_ = false;
  setupRuns_ = 0;
}
