#include "engine/util/Settings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/util/JsonParse.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"

namespace engine {
namespace {

using nlohmann::json;

constexpr size_t kMaxSettingsFileBytes = size_t(1) << 20;
constexpr int kMaxNesting = 32;

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Whole and fractional numbers share one kind, so a file may replace 10 with 10.5. Lists and null
// both fall under Other and are not told apart.
enum class Kind { Number, String, Bool, Other };

Kind KindOf(const json& v) {
  if (v.is_number()) return Kind::Number;
  if (v.is_string()) return Kind::String;
  if (v.is_boolean()) return Kind::Bool;
  return Kind::Other;
}

// Nested objects become dotted keys; anything else is a leaf value.
bool Flatten(const json& object, const std::string& prefix, int depth, json& out) {
  if (depth > kMaxNesting) return false;
  for (auto it = object.begin(); it != object.end(); ++it) {
    // {"http": {"ca_file": "x"}} becomes "http.ca_file". When a file spells a key both nested and
    // dotted, the one visited last wins; an empty object adds nothing.
    std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
    if (it.value().is_object()) {
      if (!Flatten(it.value(), key, depth + 1, out)) return false;
    } else {
      out[key] = it.value();
    }
  }
  return true;
}

std::string EnvName(const std::string& key) {
  std::string name = "SLIMETOY_";
  for (char c : key) {
    unsigned char u = static_cast<unsigned char>(c);
    // "http.ca_file" becomes SLIMETOY_HTTP_CA_FILE. The cast above matters because isalnum and
    // toupper are undefined for negative char values.
    name += std::isalnum(u) ? char(std::toupper(u)) : '_';
  }
  return name;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Converts `text` to the kind of `current`; nothing when it does not parse as that kind.
std::optional<json> ConvertLike(const json& current, const std::string& text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (current.is_number_integer()) {
    int64_t v = 0;
    auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last || text.empty()) return std::nullopt;
    return json(v);
  }
  if (current.is_number_float()) {
    double v = 0;
    auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last || text.empty() || !std::isfinite(v)) return std::nullopt;
    return json(v);
  }
  if (current.is_boolean()) {
    std::string l = Lower(text);
    if (l == "1" || l == "true") return json(true);
    if (l == "0" || l == "false") return json(false);
    return std::nullopt;
  }
  if (current.is_string()) return json(text);
  // Lists and the like are given as JSON of the same kind.
  std::optional<json> parsed = ParseJson(text);
  if (!parsed || parsed->type() != current.type()) return std::nullopt;
  return parsed;
}

}  // namespace

Settings::Settings() : values_(Defaults()) {}

json Settings::Defaults() {
  return json{
      {"app.name", "slimetoy"},
      {"app.version", "1.0.0"},
      {"device.model", "desktop"},
      // The application identifier the event SDK reports.
      {"app.bundle_id", "com.tarvo.slimetoy"},
      {"catalog.url", "http://127.0.0.1:8765/content/resource_v2.json"},
      {"content.base_url", "http://127.0.0.1:8765/content/"},
      {"backend.base_url", "http://127.0.0.1:8765/api/"},
      {"backend.development_url", "http://127.0.0.1:8765/api/"},
      {"collector.host", "http://127.0.0.1:8765/collect/"},
      // Debug builds post to this host instead.
      {"collector.debug_host", "http://127.0.0.1:8765/collect/"},
      {"collector.key", "0123456789abcdef"},
      {"backend.salt", "slimetoy-local-salt"},
      // The backend client name: platform word, "_", product word.
      {"client.name", "desktop_slimetoy"},
      // The attribution service's key for this app; the stand-in server checks it.
      {"attribution.app_key", "sandbox-attribution-key"},
      {"http.ca_file", ""},
      {"http.max_body_bytes", 67108864},
      {"http.connect_timeout_s", 10},
      {"http.request_timeout_s", 60},
      // "auto" asks the system; a reachability name forces it.
      {"network.reachability", "auto"},
      // Stand-in for the platform's advertising identifier: empty derives one from the
      // device; the answer comes after the delay; unavailable makes requests fail.
      {"sandbox.advertising_id", ""},
      {"sandbox.advertising_id_delay_s", 0.05},
      {"sandbox.advertising_id_available", true},
      // Debug builds ask the ad networks for test ads and name this device as a test
      // device.
      {"app.debug_build", false},
      // The Audience Network's test device in debug builds.
      {"ads.facebook.test_device_id", "sandbox-test-device"},
      // The sandbox ad networks; "sandbox.ads.<network>.<key>" (admob, ironsource,
      // unity, applovin, facebook, adcolony, chartboost) overrides a key for one network.
      {"sandbox.ads.fill_delay_s", 0.5},
      {"sandbox.ads.no_fill_share", 0.0},
      {"sandbox.ads.load_failure_share", 0.0},
      {"sandbox.ads.ad_lifetime_s", 3600.0},
      {"sandbox.ads.refuse_show", false},
      {"sandbox.ads.countdown_s", 5.0},
      {"sandbox.ads.auto_close", false},
      {"sandbox.ads.banner_refresh_s", 30.0},
      // Placements of the unity network that hold rewarded videos (its dashboard).
      {"sandbox.ads.unity.rewarded_placements", nlohmann::json::array({"rewardedVideo"})},
      // Stand-in for the attribution service: where its conversion data comes from
      // ("server": the route below; "settings": the "sandbox.attribution.conversion.*"
      // settings; "none": it never answers), which kind of user it reports ("organic" or
      // "campaign"; empty: the server's default, else organic) and how long it takes on top.
      {"sandbox.attribution.source", "server"},
      {"sandbox.attribution.url", "http://127.0.0.1:8765/attribution/"},
      {"sandbox.attribution.user", ""},
      {"sandbox.attribution.delay_s", 0.0},
      // Umeng analytics: off unless turned on with its app key.
      {"umeng.enabled", false},
      {"umeng.app_key", ""},
  };
}

bool Settings::LoadFile(const std::filesystem::path& file, std::string* error) {
  std::string text;
  std::string readError;
  if (!ReadFileLimited(file, kMaxSettingsFileBytes, text, &readError)) {
    SetError(error, "settings: " + readError);
    return false;
  }
  std::string why;
  std::optional<json> parsed = ParseJson(text, &why);
  if (!parsed) {
    if (why.size() > 300) why = why.substr(0, 300) + "...";
    SetError(error, "settings: " + file.string() + " is not valid JSON (" + why + ")");
    return false;
  }
  const json& root = *parsed;
  if (!root.is_object()) {
    SetError(error, "settings: " + file.string() + " must hold a JSON object at the top level");
    return false;
  }
  json flat = json::object();
  if (!Flatten(root, "", 0, flat)) {
    SetError(error, "settings: " + file.string() + " is nested too deeply");
    return false;
  }
  for (auto it = flat.begin(); it != flat.end(); ++it) {
    auto existing = values_.find(it.key());
    // A known setting keeps its kind, so a typo cannot turn a limit into a string.
    if (existing != values_.end() && KindOf(*existing) != KindOf(it.value())) {
      Log::Warning("settings: ignoring " + it.key() + " in " + file.string() + ": expected a value like " +
                   existing->dump() + ", got " + it.value().dump());
      continue;
    }
    values_[it.key()] = it.value();
  }
  return true;
}

// Walks the keys present at the time of the call. Load files first, so that their new keys can be
// overridden too and the environment wins over their values.
void Settings::ApplyEnvironment() {
  for (auto it = values_.begin(); it != values_.end(); ++it) {
    const std::string name = EnvName(it.key());
    const char* env = std::getenv(name.c_str());
    // A variable that is set but empty still counts: it clears a string setting, but for a number
    // it is refused with a warning.
    if (!env) continue;
    std::optional<json> converted = ConvertLike(it.value(), env);
    if (!converted) {
      Log::Warning("settings: ignoring " + name + "=\"" + env + "\": expected a value like " + it.value().dump());
      continue;
    }
    it.value() = std::move(*converted);
  }
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_string()) return fallback;
  return it->get<std::string>();
}

int Settings::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  constexpr auto lo = std::numeric_limits<int>::min();
  constexpr auto hi = std::numeric_limits<int>::max();
  // is_number_integer is also true for unsigned values, so this test must come first; a value
  // above the int64 range would otherwise be misread. 3000000000 from a file exceeds 2147483647
  // and gives the fallback.
  if (it->is_number_unsigned()) {
    uint64_t v = it->get<uint64_t>();
    return v <= uint64_t(hi) ? int(v) : fallback;
  }
  if (it->is_number_integer()) {
    int64_t v = it->get<int64_t>();
    return v >= lo && v <= hi ? int(v) : fallback;
  }
  if (it->is_number_float()) {
    double v = it->get<double>();
    // 10.0 gives 10, while 10.5 gives the fallback. The range is tested before the cast because
    // casting a double that int cannot hold is undefined.
    if (std::isfinite(v) && std::trunc(v) == v && v >= double(lo) && v <= double(hi)) return int(v);
  }
  return fallback;
}

double Settings::GetDouble(const std::string& key, double fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_number()) return fallback;
  return it->get<double>();
}

bool Settings::GetBool(const std::string& key, bool fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_boolean()) return fallback;
  return it->get<bool>();
}

// There is no kind check as in LoadFile: a value of another kind replaces the old one, and getters
// for the old kind then return their fallback.
void Settings::Set(const std::string& key, nlohmann::json value) { values_[key] = std::move(value); }

bool Settings::Has(const std::string& key) const { return values_.contains(key); }

}  // namespace engine
