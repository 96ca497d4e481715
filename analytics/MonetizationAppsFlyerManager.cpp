/*
 * Keeps one current view of the install's attribution, made from a raw JSON text. The constructor
 * fills it from the store, and a later report goes through the same buildConversionInfo, so saved
 * and fresh data follow the same defaults. The raw text, not the parsed fields, is what gets
 * saved, and the next start parses it again. Init sets the tracker up once; the hooks fire at the
 * end of didReceiveConversionData, when the fields and the store have been given the new report.
 */
#include "analytics/MonetizationAppsFlyerManager.h"

#include "analytics/AppsFlyerTrackerCallbacks.h"
#include "analytics/IAppsFlyerService.h"
#include "analytics/IAppsFlyerTracker.h"
#include "analytics/PavoEventDeviceCommonInfoFetcher.h"
#include "analytics/PavoEventTracker.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/util/JsonParse.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "state/LocalizationHelper.h"

namespace {

using Store = PavoEventSystem::Utils::LocalizationHelper;

IAppsFlyerTracker* Tracker() {
  engine::Engine* e = engine::Engine::TryGet();
  return e ? e->Service<IAppsFlyerTracker>() : nullptr;
}

// A field's text form: strings as they are, other values as JSON text.
std::string TextOf(const nlohmann::json& object, const char* key, const std::string& fallback) {
  auto it = object.find(key);
  // JSON null counts as a missing field. Other values that are not strings are dumped, so a
  // boolean true becomes the text "true" that IsFirstLaunch compares with.
  if (it == object.end() || it->is_null()) return fallback;
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// Oversized and malformed text both end as a JSON null, which fails the object check in
// buildConversionInfo and so gives the defaults.
nlohmann::json Parse(const std::string& text) {
  if (text.empty() || text.size() > MonetizationAppsFlyerManager::kMaxConversionBytes) return nlohmann::json();
  return engine::ParseJson(text).value_or(nlohmann::json());
}

}  // namespace

MonetizationAppsFlyerManager& MonetizationAppsFlyerManager::Instance() {
  return engine::Singleton<MonetizationAppsFlyerManager>::Instance();
}

bool MonetizationAppsFlyerManager::HasInstance() {
  return engine::Singleton<MonetizationAppsFlyerManager>::HasInstance();
}

void MonetizationAppsFlyerManager::ResetForTesting() {
  engine::Singleton<MonetizationAppsFlyerManager>::ResetForTesting();
}

MonetizationAppsFlyerManager::MonetizationAppsFlyerManager() {
  Store& store = Store::Instance();
  _appsflyerConversationData = store.Get(kConversionDataKey, std::string());
  // The raw text decides, not whether it parses: a saved text that cannot be read still makes
  // UserCategory return "Organic" instead of nothing.
  hasConversionData_ = !_appsflyerConversationData.empty();
  conversionInfo = buildConversionInfo(_appsflyerConversationData);
  _appsflyerDeviceId = store.Get(kLocalDeviceIdKey, std::string());
  if (_appsflyerDeviceId.empty()) {
    if (IAppsFlyerTracker* tracker = Tracker()) _appsflyerDeviceId = tracker->getAppsFlyerId();
    // Without a service the id stays empty and the next start asks again.
    if (!_appsflyerDeviceId.empty()) store.Save(kLocalDeviceIdKey, _appsflyerDeviceId);
  }
}

std::optional<std::string> MonetizationAppsFlyerManager::UserCategory() const {
  if (!hasConversionData_) return std::nullopt;
  return conversionInfo.UserCategory;
}

AppsFlyerConversionInfo MonetizationAppsFlyerManager::defaultConversionInfo() {
  AppsFlyerConversionInfo info;
  info.UserCategory = "Organic";
  info.IsFirstLaunch = "true";
  return info;
}

AppsFlyerConversionInfo MonetizationAppsFlyerManager::populateConversionInfo(const nlohmann::json& object) {
  AppsFlyerConversionInfo info;
  info.UserCategory = TextOf(object, "af_status", "Organic");
  info.AFChannel = TextOf(object, "af_channel", "");
  info.MediaSource = TextOf(object, "media_source", "");
  info.CampaignID = TextOf(object, "campaign_id", "");
  info.AFSiteId = TextOf(object, "af_siteid", "");
  info.Campaign = TextOf(object, "campaign", "");
  // A report without this field counts as a later launch, whereas defaultConversionInfo, used when
  // there is no readable data, says "true".
  info.IsFirstLaunch = TextOf(object, "is_first_launch", "false");
  return info;
}

AppsFlyerConversionInfo MonetizationAppsFlyerManager::buildConversionInfo(const std::string& json) {
  if (json.empty()) return defaultConversionInfo();
  nlohmann::json parsed = Parse(json);
  if (!parsed.is_object()) {
    engine::Log::Warning("MonetizationAppsFlyerManager: the conversion data is not a JSON object; using the defaults");
    return defaultConversionInfo();
  }
  return populateConversionInfo(parsed);
}

void MonetizationAppsFlyerManager::saveConversionData(const std::string& json) {
  Store::Instance().Save(kConversionDataKey, json);
}

void MonetizationAppsFlyerManager::Init(const std::string& key, const std::string& iOSAppId) {
  if (initialized_) return;
  // Set before the service is looked up, so an Init that finds none is not repeated by a later
  // call.
  initialized_ = true;
  iOSAppId_ = iOSAppId;
  engine::Engine* e = engine::Engine::TryGet();
  IAppsFlyerTracker* tracker = Tracker();
  if (!e || !tracker) {
    engine::Log::Info("MonetizationAppsFlyerManager: no attribution service in this build");
    return;
  }
  // The tracker's init gets the callback object by name only, so the object is made first. One
  // already under that name is reused.
  if (!e->world().Find(kCallbackObjectName)) {
    engine::GameObject* callbacks = engine::GameObject::Create(kCallbackObjectName);
    callbacks->AddComponent<AppsFlyerTrackerCallbacks>();
    callbacks->DontDestroyOnLoad();
  }
  engine::Log::Info("the device id before appsflyer init is " + tracker->getAppsFlyerId());
  if (e->settings().GetBool("app.debug_build", false)) tracker->setIsDebug(true);
  tracker->setAppsFlyerKey(key);
  tracker->setCustomerUserID(PavoEventSystem::PavoEventTracker::Instance().GetCustomUserId());
  tracker->setCollectIMEI(false);
  tracker->setAppID(e->settings().GetString("app.bundle_id"));
  tracker->setAndroidIdData(PavoEventSystem::PavoEventDeviceCommonInfoFetcher::OriginalDeviceId());
  tracker->init(key, kCallbackObjectName);
}

void MonetizationAppsFlyerManager::didReceiveConversionData(const std::string& json) {
  // Empty text would become the defaults in buildConversionInfo and replace the known info and the
  // saved data.
  if (json.empty()) return;
  AppsFlyerConversionInfo info = buildConversionInfo(json);
  // Both comparisons need the old info, so they come before the move below. Going from "Organic"
  // to "Non-organic" makes the category flag true; the same report again makes it false.
  const bool categoryChanged = info.UserCategory != conversionInfo.UserCategory;
  const bool channelChanged = info.AFChannel != conversionInfo.AFChannel;
  conversionInfo = std::move(info);
  _appsflyerConversationData = json;
  hasConversionData_ = true;
  ++reports_;
  if (engine::Engine* e = engine::Engine::TryGet()) lastReportTime_ = e->time().realtime;
  saveConversionData(json);
  UserCategoryChanged.Invoke(categoryChanged);
  // With category and channel unchanged the value is the first-launch flag, so false means an
  // unchanged report on a later launch.
  UserAppsFlyerConversationDataChanged.Invoke(categoryChanged || channelChanged ? true : IsFirstLaunch());
}

void MonetizationAppsFlyerManager::didFailConversionData(const std::string& error) { lastError_ = error; }

void MonetizationAppsFlyerManager::Track(const std::string& eventName, const EventParams& values) {
  engine::Engine* e = engine::Engine::TryGet();
  if (IAppsFlyerService* service = e ? e->Service<IAppsFlyerService>() : nullptr)
    service->trackRichEvent(eventName, values);
}
