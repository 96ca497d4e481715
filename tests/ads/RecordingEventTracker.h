/*
 * Turns each tracking call into one text line appended to lines, so a test can compare the order
 * and the arguments of what the mediation reported. The queries answer from public fields that the
 * test sets beforehand, and only the enable setter changes one of them, so a later query sees the
 * new value. Format, platform and event values go through their ToName functions, which means
 * expected lines use those names. The setters for the version and the enable flag leave no line
 * and are checked through their own fields.
 */
#pragma once
// An event SDK stand-in that writes every call the mediation hands it as one line of
// text, e.g. "internal request video admob global A 1 '' 1" or "scan video [admob-~A],".

#include <string>
#include <vector>

#include "ads/IOrvaMonetizationAdsEventTracker.h"

class RecordingEventTracker : public IOrvaMonetizationAdsEventTracker {
 public:
  bool initialized = true;
  bool internalEnabled = false;
  double launchTime = 0;
  std::string version;
  std::vector<std::string> lines;
  // Whole records, kept beside the lines because a line carries only the event name and the ad
  // format.
  std::vector<OrvaAdSDKInternalRecord> records;
  // One entry per setter call, repeats included; internalEnabled holds just the latest value.
  std::vector<bool> enableCalls;

  // Lines starting with `prefix`, in order.
  std::vector<std::string> With(const std::string& prefix) const {
    // rfind with start 0 can match only at the beginning, so With("ready ") leaves out the
    // "not_ready ..." lines. An empty prefix returns everything.
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  bool IsInitialized() const override { return initialized; }
  bool IsAdInternalEventEnabled() const override { return internalEnabled; }
  double AdSDKLaunchTime() const override { return launchTime; }

  void OnlyMonetizationAdsInternalCall_ConfigSDKVersion(const std::string& v) override { version = v; }
  void OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(bool enable) override {
    internalEnabled = enable;
    enableCalls.push_back(enable);
  }
  void OnlyMonetizationAdsInternalCall_TrackAdSDKLaunchEvent() override { lines.push_back("launch"); }
  void OnlyMonetizationAdsInternalCall_TrackAdSDKInternalEvent(OrvaAdSDKInternalEvent e, OrvaMonetizationAdsFormat f,
                                                               OrvaMonetizationAdsPlatform p, const std::string& key,
                                                               const std::string& id, int order, const std::string& msg,
                                                               bool reward) override {
    // The message is quoted so that an empty one still shows as '' and the reward digit stays in
    // its place.
    lines.push_back("internal " + ToName(e) + " " + N(f) + " " + N(p) + " " + key + " " + id + " " +
                    std::to_string(order) + " '" + msg + "' " + (reward ? "1" : "0"));
  }
  void OnlyMonetizationAdsInternalCall_TrackAdSDKInternalFillEvent(OrvaMonetizationAdsFormat f,
                                                                   OrvaMonetizationAdsPlatform p,
                                                                   const std::string& key, const std::string& id,
                                                                   int order, int total, int inPlatform) override {
    lines.push_back("fill " + N(f) + " " + N(p) + " " + key + " " + id + " " + std::to_string(order) + " " +
                    std::to_string(total) + " " + std::to_string(inPlatform));
  }
  void OnlyMonetizationAdsInternalCall_TrackAdSDKMediationEvent(OrvaAdSDKInternalEvent e,
                                                                OrvaMonetizationAdsFormat f) override {
    // No leading category word here: the line begins with the event name, so With takes that name
    // as its prefix.
    lines.push_back(ToName(e) + " " + N(f));
  }
  void OnlyMonetizationAdsInternalCall_TrackAdSDKAdStatus(bool ready, OrvaMonetizationAdsFormat f,
                                                          const std::string& place, const std::string& top) override {
    lines.push_back(std::string(ready ? "ready " : "not_ready ") + N(f) + " " + place + " " + top);
  }
  void OnlyMonetizationAdsInternalCall_TrackTryPlay(OrvaMonetizationAdsFormat f, const std::string& place,
                                                    const std::string& result) override {
    lines.push_back("try_play " + N(f) + " " + place + " " + result);
  }
  void OnlyMonetizationAdsInternalCall_TrackScan(OrvaMonetizationAdsFormat f, const std::string& ids) override {
    lines.push_back("scan " + N(f) + " " + ids);
  }
  void OnlyMonetizationAdsInternalCall_TrackAdEvent(OrvaMonetizationAdEvent e, OrvaMonetizationAdsPlatform p,
                                                    const std::string& key, const std::string& id,
                                                    const std::string& scenario, bool reward) override {
    // An empty scenario leaves two spaces before the reward digit, and an expected line must match
    // that.
    lines.push_back("ad " + ToName(e) + " " + N(p) + " " + key + " " + id + " " + scenario + " " +
                    (reward ? "1" : "0"));
  }
  void AddAdSDKInternalRecord(const OrvaAdSDKInternalRecord& record) override {
    records.push_back(record);
    lines.push_back("record " + record.event_name + " " + record.ad_format);
  }

 private:
  static std::string N(OrvaMonetizationAdsFormat f) { return OrvaMonetizationAdsNames::ToName(f); }
  static std::string N(OrvaMonetizationAdsPlatform p) { return OrvaMonetizationAdsNames::ToName(p); }
};
