#pragma once
// The install attribution: whether the user came organically or from a campaign, and
// from which one. The backend login body and the launch flow read it.
//
// Created on first use: it reads the conversion data saved by an earlier run
// ("unity_apps_flyer_conversion_data") into conversionInfo (the organic defaults
// without one), and the attribution device id ("key_unity_apps_flyer_local_device_id";
// when empty it takes the attribution service's id and saves it). Both keys are kept
// through the bare-key store (LocalizationHelper).
//
// Init starts the attribution service (IAppsFlyerTracker, an engine service; skipped
// without one) with its callback object "AppsFlyerTrackerCallbacks", whose
// AppsFlyerTrackerCallbacks component hands the service's report to
// didReceiveConversionData. A report replaces the info and the saved data and raises
// UserCategoryChanged (did the category change?) and then
// UserAppsFlyerConversationDataChanged (true when the category or the channel changed,
// else whether the report says this is the first launch).
//
// Process-wide instance created under a lock; everything else on the main thread,
// except that the hooks' listeners may be added and removed from any thread.

#include <optional>
#include <string>

#include "analytics/AppsFlyerConversionInfo.h"
#include "analytics/IEventLogger.h"
#include "analytics/MonetizationAppsFlyerHook.h"
#include "engine/core/Singleton.h"

class MonetizationAppsFlyerManager {
 public:
  static constexpr const char* kLocalDeviceIdKey = "key_unity_apps_flyer_local_device_id";
  static constexpr const char* kConversionDataKey = "unity_apps_flyer_conversion_data";
  static constexpr const char* kCallbackObjectName = "AppsFlyerTrackerCallbacks";
  // Conversion texts above this size are not parsed (they count as unparsable).
  static constexpr size_t kMaxConversionBytes = 64 * 1024;

  static MonetizationAppsFlyerManager& Instance();
  static bool HasInstance();

  // Main thread, after a report was taken: whether the category differs from the one
  // before.
  MonetizationAppsFlyerHook UserCategoryChanged;
  // Main thread, right after UserCategoryChanged: true when the category or the channel
  // changed, otherwise IsFirstLaunch().
  MonetizationAppsFlyerHook UserAppsFlyerConversationDataChanged;

  AppsFlyerConversionInfo conversionInfo;

  // The category once conversion data is known (saved by an earlier run or reported in
  // this one); none before. "Organic" for an organic install.
  std::optional<std::string> UserCategory() const;
  const std::string& AFChannel() const { return conversionInfo.AFChannel; }
  const std::string& CampaignID() const { return conversionInfo.CampaignID; }
  const std::string& MediaSource() const { return conversionInfo.MediaSource; }
  const std::string& AFSiteId() const { return conversionInfo.AFSiteId; }
  const std::string& Campaign() const { return conversionInfo.Campaign; }
  // True when the info's text is exactly "true" (also without any data).
  bool IsFirstLaunch() const { return conversionInfo.IsFirstLaunch == "true"; }
  const std::string& AppsflyerDeviceId() const { return _appsflyerDeviceId; }
  // The raw conversion JSON last saved or reported; empty without one.
  const std::string& AppsflyerConversationData() const { return _appsflyerConversationData; }

  // Starts the attribution service with its key and the iOS app id (kept, unused on
  // this platform). Calling it again does nothing.
  void Init(const std::string& key, const std::string& iOSAppId);
  // The service's conversion report (JSON text). Empty text is ignored.
  void didReceiveConversionData(const std::string& json);
  // The service could not report: logged and kept for diagnostics; nothing changes.
  void didFailConversionData(const std::string& error);
  // Forwards an event with its values to the service's rich-event call
  // (IAppsFlyerService); dropped without the service.
  void Track(const std::string& eventName, const EventParams& values);

  // The info of a conversion text: the defaults without text or with text that is not a
  // JSON object, else the object's fields (populateConversionInfo).
  static AppsFlyerConversionInfo buildConversionInfo(const std::string& json);
  // "Organic", empty texts, IsFirstLaunch "true".
  static AppsFlyerConversionInfo defaultConversionInfo();
  // Fields of a JSON object in their text form (strings as they are, other values as
  // JSON text): "af_status" (default "Organic"), "af_channel", "media_source",
  // "campaign_id", "af_siteid", "campaign" (default empty), "is_first_launch" (default
  // "false").
  static AppsFlyerConversionInfo populateConversionInfo(const nlohmann::json& object);
  // Keeps the raw text under "unity_apps_flyer_conversion_data".
  void saveConversionData(const std::string& json);

  // Diagnostics: whether Init ran, reports taken in this run, engine real time (s) of the
  // last one (-1 before), and the last error the service reported.
  bool initialized() const { return initialized_; }
  int reports() const { return reports_; }
  double lastReportTime() const { return lastReportTime_; }
  const std::string& lastError() const { return lastError_; }

  // Drops the instance (and its listeners). Tests only.
  static void ResetForTesting();

 private:
  friend class engine::Singleton<MonetizationAppsFlyerManager>;
  MonetizationAppsFlyerManager();

  std::string _appsflyerDeviceId;
  std::string _appsflyerConversationData;
  bool hasConversionData_ = false;
  bool initialized_ = false;
  std::string iOSAppId_;
  int reports_ = 0;
  double lastReportTime_ = -1;
  std::string lastError_;
};
