/*
 * Builds the setup section of a dump from the static state of GameSetup and LaunchTimeline and
 * from two objects that may not exist yet, the launch control and the attribution manager.
 * SetupSection gathers the whole and nests one part for each of those two. It is registered as a
 * callback, so the values are those at the moment it is called.
 */
#include "app/SetupHooks.h"

#include "analytics/MonetizationAppsFlyerManager.h"
#include "app/AutomationRunner.h"
#include "setup/GameSetup.h"
#include "setup/LaunchTimeline.h"
#include "setup/OrvaAppLaunchControl.h"
#include "setup/OrvaDebugTools.h"

using nlohmann::ordered_json;

namespace {

ordered_json LaunchSection() {
  ordered_json out;
  // Without a launch control the part holds started as false and no other keys. Once the object
  // exists, started comes from it and can still be false.
  if (!OrvaAppLaunchControl::HasInstance()) {
    out["started"] = false;
    return out;
  }
  const OrvaAppLaunchControl& c = OrvaAppLaunchControl::Instance();
  out["started"] = c.started();
  out["attributionService"] = c.hasAppTracker();
  out["login"] = OrvaAppLaunchControl::LoginStateName(c.loginState());
  out["loginError"] = c.loginError();
  out["relogins"] = c.relogins();
  out["reloginFailures"] = c.reloginFailures();
  out["videoStarts"] = c.videoStarts();
  out["interstitialStarts"] = c.interstitialStarts();
  return out;
}

ordered_json AttributionSection() {
  ordered_json out;
  // Asked first, so that Instance() is called only when there is a manager; otherwise the part
  // holds initialized alone.
  if (!MonetizationAppsFlyerManager::HasInstance()) {
    out["initialized"] = false;
    return out;
  }
  const MonetizationAppsFlyerManager& m = MonetizationAppsFlyerManager::Instance();
  out["initialized"] = m.initialized();
  out["deviceId"] = m.AppsflyerDeviceId();
  std::optional<std::string> category = m.UserCategory();
  // An unset category becomes null, which keeps it apart from an empty string.
  out["category"] = category ? ordered_json(*category) : ordered_json(nullptr);
  out["conversionInfo"] = m.conversionInfo.ToJson();
  out["conversionData"] = m.AppsflyerConversationData();
  out["reports"] = m.reports();
  out["lastReportRealtime"] = m.lastReportTime();
  out["lastError"] = m.lastError();
  return out;
}

ordered_json SetupSection() {
  ordered_json out;
  out["hasSetup"] = GameSetup::hasSetup();
  out["setupRuns"] = GameSetup::setupRuns();
  out["AppName"] = GameSetup::AppName();
  out["InDebugMode"] = GameSetup::InDebugMode();
  out["debugToolsAttached"] = OrvaDebugTools::attached();
  out["config"] = GameSetup::appConfigBackup().ToJson();
  out["facebookInit"] = GameSetup::facebookInitCreated();
  out["crashReporters"] = GameSetup::crashReporters();
  out["launch"] = LaunchSection();
  out["attribution"] = AttributionSection();
  ordered_json signals = ordered_json::array();
  // The entries keep the order in which LaunchTimeline returns them.
  for (const LaunchTimeline::Signal& s : LaunchTimeline::Signals())
    signals.push_back({{"name", s.name}, {"realtime", s.realtime}, {"unixMs", s.unixMs}, {"detail", s.detail}});
  out["signals"] = std::move(signals);
  return out;
}

}  // namespace

void InstallSetupHooks() { AutomationRunner::AddDumpSection("setup", SetupSection); }
