/*
 * Keeps an install id and a reported flag in a small state file, and answers the conversion-data
 * request made by init from settings or over HTTP. init picks the source, and a record or an error
 * goes through Deliver into pending_. Pump, run from the engine's before-update hooks, takes out
 * what is due, and Report passes it to the listeners of the object init was given. reported_ ties
 * the steps together: WithFirstLaunch reads it when the record is built, and Report sets it later.
 * setAppID has to come before init, because the request URL is built inside init.
 */
#include "sandbox/SandboxAttribution.h"

#include <cctype>
#include <cmath>
#include <random>

#include "analytics/IAppsFlyerConversionListener.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/util/JsonParse.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "engine/util/Random.h"
#include "engine/util/Settings.h"
#include "sandbox/AnalyticsCallLog.h"

using nlohmann::ordered_json;

namespace {

constexpr const char* kConversionPrefix = "sandbox.attribution.conversion.";
constexpr size_t kMaxStateBytes = 16 * 1024;

// Unreserved characters stay, everything else is %XX.
std::string Escape(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a byte from 0x80 up would be negative in a signed char, and c >> 4
  // would index outside kHex. A space (0x20) gives "%20", and a two-byte UTF-8 letter C3 A9 gives
  // "%C3%A9".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// "<13 digits of install time in ms>-<19 digits>", the shape of the service's ids.
std::string NewId() {
  using namespace std::chrono;
  int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  std::mt19937 random = engine::Random::FreshGenerator();
  std::string digits;
  for (int i = 0; i < 19; ++i) digits += char('0' + random() % 10);
  // Keeps the second part a 19-digit number without a leading zero.
  if (digits[0] == '0') digits[0] = '1';
  return std::to_string(ms) + "-" + digits;
}

}  // namespace

SandboxAttribution::SandboxAttribution(engine::Engine& engine, std::weak_ptr<AnalyticsCallLog> log)
    : engine_(engine), log_(std::move(log)), stateFile_(engine.persistentDataPath() / kStateFile) {}

void SandboxAttribution::Install(engine::Engine& engine, std::weak_ptr<AnalyticsCallLog> log) {
  auto service = std::make_shared<SandboxAttribution>(engine, std::move(log));
  SandboxAttribution* raw = service.get();
  engine.InstallService<IAppsFlyerTracker>(service);
  // The hook holds a plain pointer, so the service has to stay alive for as long as the engine
  // runs this hook.
  engine.beforeUpdateHooks.push_back([raw] { raw->Pump(); });
}

// Neither record carries "is_first_launch", so WithFirstLaunch fills it in unless a conversion
// setting supplies it.
ordered_json SandboxAttribution::BuiltInRecord(const std::string& kind) {
  if (kind == "campaign")
    return {{"af_status", "Non-organic"},      {"media_source", "sandbox_network"},
            {"campaign", "spring_slimes"},     {"campaign_id", "7001"},
            {"af_channel", "video"},           {"af_siteid", "slimetoy_sandbox"},
            {"af_message", "campaign install"}};
  return {{"af_status", "Organic"}, {"af_message", "organic install"}};
}

void SandboxAttribution::Record(const char* call, ordered_json arguments) {
  auto log = log_.lock();
  // The log is held weakly: once its owner has dropped it, calls still take effect but are no
  // longer logged.
  if (!log) return;
  ordered_json line = {{"service", "AppsFlyer"}, {"event", nullptr}, {"parameters", std::move(arguments)}};
  line["call"] = call;
  log->Append(std::move(line));
}

void SandboxAttribution::LoadState() {
  if (stateLoaded_) return;
  // Set before reading, so the file is read at most once per object, even when it turns out to be
  // unusable.
  stateLoaded_ = true;
  std::error_code ec;
  if (std::filesystem::exists(stateFile_, ec)) {
    std::string text, error;
    std::optional<nlohmann::json> state;
    if (engine::ReadFileLimited(stateFile_, kMaxStateBytes, text, &error)) state = engine::ParseJson(text, &error);
    if (state && state->is_object()) {
      id_ = state->value("appsflyer_id", std::string());
      reported_ = state->value("reported", false);
    } else {
      engine::Log::Warning("attribution stand-in: " + stateFile_.string() + " is unusable (" + error +
                           "); this install starts afresh");
    }
  }
  // Reached with an empty id when the file is missing, unusable or has no id. The new id is saved
  // at once so that the next launch finds the same one; a "reported" flag that was read is written
  // back unchanged.
  if (id_.empty()) {
    id_ = NewId();
    SaveState();
  }
}

void SandboxAttribution::SaveState() {
  ordered_json state = {{"appsflyer_id", id_}, {"reported", reported_}};
  std::string error;
  if (!engine::WriteFileAtomic(stateFile_, state.dump(2) + "\n", &error))
    engine::Log::Warning("attribution stand-in: cannot keep its state: " + error);
}

std::string SandboxAttribution::getAppsFlyerId() {
  LoadState();
  return id_;
}

void SandboxAttribution::setIsDebug(bool debug) { Record("setIsDebug", {{"debug", debug}}); }

void SandboxAttribution::setAppsFlyerKey(const std::string& key) {
  Record("setAppsFlyerKey", {{"keySet", !key.empty()}});
}

void SandboxAttribution::setCustomerUserID(const std::string& customerUserId) {
  Record("setCustomerUserID", {{"customerUserId", customerUserId}});
}

void SandboxAttribution::setCollectIMEI(bool collect) { Record("setCollectIMEI", {{"collect", collect}}); }

void SandboxAttribution::setAppID(const std::string& appId) {
  // Kept as well as logged, because FetchFromServer puts it in the request path.
  appId_ = appId;
  Record("setAppID", {{"appId", appId}});
}

void SandboxAttribution::setAndroidIdData(const std::string& androidId) {
  Record("setAndroidIdData", {{"androidId", androidId}});
}

void SandboxAttribution::init(const std::string& key, const std::string& callbackObjectName) {
  Record("init", {{"keySet", !key.empty()}, {"callbackObject", callbackObjectName}});
  // A repeated init is logged but changes nothing else: the callback object and source of the
  // first call stay in force.
  if (started_) return;
  started_ = true;
  // Needed before either source is used: the request sends id_, and WithFirstLaunch reads
  // reported_.
  LoadState();
  callbackObject_ = callbackObjectName;
  const engine::Settings& settings = engine_.settings();
  const std::string source = settings.GetString("sandbox.attribution.source", "server");
  if (source == "none") {
    engine::Log::Info("attribution stand-in: set to report nothing (sandbox.attribution.source is \"none\")");
    return;
  }
  if (source == "settings") {
    ordered_json record = BuiltInRecord(settings.GetString("sandbox.attribution.user"));
    const std::string prefix = kConversionPrefix;
    // Overlays the settings on the built-in record. "sandbox.attribution.conversion.campaign"
    // replaces the field "campaign", and an unknown field is added. The size check skips a key
    // that is just the prefix, which would otherwise create a field with an empty name.
    for (auto it = settings.values().begin(); it != settings.values().end(); ++it)
      if (it.key().rfind(prefix, 0) == 0 && it.key().size() > prefix.size())
        record[it.key().substr(prefix.size())] = it.value();
    Deliver(true, WithFirstLaunch(std::move(record)));
    return;
  }
  if (source != "server")
    engine::Log::Warning("attribution stand-in: sandbox.attribution.source \"" + source +
                         "\" is not server, settings or none; asking the server");
  FetchFromServer(key);
}

void SandboxAttribution::FetchFromServer(const std::string& key) {
  engine::HttpClient* http = engine::HttpClient::Current();
  if (!http) {
    Deliver(false, "no network client");
    return;
  }
  const engine::Settings& settings = engine_.settings();
  std::string base = settings.GetString("sandbox.attribution.url");
  if (!base.empty() && base.back() != '/') base += '/';
  engine::HttpRequest request;
  // An app id of "my app" becomes "v1/conversion/my%20app?device_id=...". Without an app id the
  // path segment is "app", so it is never empty.
  request.url = base + "v1/conversion/" + Escape(appId_.empty() ? "app" : appId_) + "?device_id=" + Escape(id_);
  if (std::string kind = settings.GetString("sandbox.attribution.user"); !kind.empty())
    request.url += "&user=" + Escape(kind);
  request.headers = {{"Authorization", key}, {"Accept", "application/json"}};
  request.timeoutSeconds = 20;
  request.maxBodyBytes = kMaxReplyBytes;
  request_ = http->Send(std::move(request), [this](const engine::HttpResponse& response) {
    if (!response.ok()) {
      Deliver(false, "the attribution server answered " + response.Describe());
      return;
    }
    std::string error;
    std::optional<nlohmann::json> parsed = engine::ParseJson(response.body, &error);
    // Only an object may go on, since WithFirstLaunch adds a member by name, which throws on an
    // array or a number. The parse error is appended only if there is one; valid JSON of another
    // type has none.
    if (!parsed || !parsed->is_object()) {
      Deliver(false, "the attribution server's answer is not a JSON object" + (error.empty() ? "" : ": " + error));
      return;
    }
    Deliver(true, WithFirstLaunch(ordered_json(*parsed)));
  });
}

std::string SandboxAttribution::WithFirstLaunch(ordered_json record) const {
  // A value already in the record wins, whether it came from the server or from a setting.
  // Otherwise the flag is true until a successful report has been noted in reported_, so failed
  // attempts do not use up the first launch.
  if (!record.contains("is_first_launch")) record["is_first_launch"] = !reported_;
  // Writes one compact line. The replace handler turns invalid UTF-8 into the replacement
  // character, where the default handler would make dump throw.
  return record.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

void SandboxAttribution::Deliver(bool success, std::string text) {
  double delay = engine_.settings().GetDouble("sandbox.attribution.delay_s", 0);
  // Bounds the delay before it is converted to clock ticks, since a huge or non-finite number
  // would not fit. -5, NaN and infinity become 0, and 7200 becomes 3600 (one hour).
  if (!std::isfinite(delay) || delay < 0) delay = 0;
  auto wait = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::min(delay, 3600.0)));
  // Only queues. Even with no delay the listeners are called from a later Pump, not from inside
  // init or the HTTP callback.
  pending_.push_back({Clock::now() + wait, success, std::move(text)});
}

void SandboxAttribution::Pump(Clock::time_point now) {
  // Due reports are moved out first and handed over after the loop, so nothing a listener does can
  // disturb the walk over pending_. Reports due in the same call go out in the order they were
  // queued.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (const Pending& report : due) Report(report);
}

void SandboxAttribution::Report(const Pending& report) {
  // Only the first success writes the file; later ones find the flag set, and errors leave it
  // alone.
  if (report.success && !reported_) {
    reported_ = true;
    SaveState();
  }
  // The object is looked up by name now rather than in init, so it may be created in between.
  engine::GameObject* object = engine_.world().Find(callbackObject_);
  std::vector<IAppsFlyerConversionListener*> listeners;
  if (object) listeners = object->GetComponents<IAppsFlyerConversionListener>();
  if (listeners.empty()) {
    engine::Log::Warning("attribution stand-in: no callback object \"" + callbackObject_ + "\" to report to");
    return;
  }
  for (IAppsFlyerConversionListener* l : listeners) {
    if (report.success)
      l->didReceiveConversionData(report.text);
    else
      l->didReceiveConversionDataWithError(report.text);
  }
}
