/*
 * Reports the event SDK's three send channels and the run's sends as JSON, and connects the
 * mediation's tracker to the SDK. Start registers Section as a callback, so the counts are read
 * from the live tracker when the section is built, not when the app starts.
 */
#include "app/EventSdkApp.h"

#include "ads/OrvaMonetizationAdsPavoEventTracker.h"
#include "analytics/PavoAdSDKInternalEventHandler.h"
#include "analytics/PavoBehaviorEventHandler.h"
#include "analytics/PavoEventTracker.h"
#include "analytics/PavoEventsSendHistory.h"
#include "analytics/PavoMonetizationEventHandler.h"
#include "app/AutomationRunner.h"
#include "engine/core/Engine.h"

namespace {

using nlohmann::ordered_json;
using namespace PavoEventSystem;

// Needs only the two containers and SavedRecordCount(), so one function serves the three channels
// whatever their controller types.
template <class Controller>
ordered_json Channel(const Controller& c) {
  return {{"queued", c.mBatchedEventsModel.events.size()},
          {"inSending", c.mEventsInSending.size()},
          {"saved", c.SavedRecordCount()}};
}

}  // namespace

void EventSdkApp::Start(engine::Engine& engine) {
  AutomationRunner::AddDumpSection("eventSdk", [] { return Section(); });
  // The mediation hands its ad records and internal events to the SDK from now on; app
  // setup starts the SDK itself.
  OrvaMonetizationAdsPavoEventTracker::Install();
}

ordered_json EventSdkApp::Section() {
  ordered_json out;
  // Without a tracker the section holds initialized alone, so a reader of the dump must not count
  // on channels or sends being there.
  if (!PavoEventTracker::HasInstance()) {
    out["initialized"] = false;
    return out;
  }
  PavoEventTracker& t = PavoEventTracker::Instance();
  out["initialized"] = t.initialized();
  out["channels"] = {{"monetization", Channel(*t.monetization().mSendController)},
                     {"behavior", Channel(*t.behavior().mSendController)},
                     {"adSdkInternal", Channel(*t.adSdkInternal().mSendController)}};
  ordered_json sends = ordered_json::array();
  for (const auto& s : PavoEventsSendHistory::Instance().sends()) {
    ordered_json e = {{"time", s.time}, {"realtime", s.realtime}, {"channel", s.channel}, {"records", s.records}};
    // Both branches are wrapped in ordered_json because the two sides of ?: need a common type. A
    // failed send shows false, not null.
    e["success"] = s.success ? ordered_json(*s.success) : ordered_json(nullptr);
    sends.push_back(std::move(e));
  }
  out["sends"] = std::move(sends);
  return out;
}
