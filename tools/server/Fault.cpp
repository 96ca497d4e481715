/*
 * Converts faults between their struct, JSON and command-line forms. FromFlag turns its text into
 * a JSON object and hands it to FromJson, so the flag and the control route share one set of
 * checks and defaults. A failed parse returns nullopt with the reason in error. ToJson writes the
 * path, the mode and the keys that this mode uses.
 */
#include "tools/server/Fault.h"

#include <charconv>
#include <cmath>

#include "engine/util/JsonParse.h"

namespace {

using nlohmann::json;

// Also bounds bytes_per_second: 2^40 times the injector's 50 ms tick still fits in int64_t.
constexpr int64_t kMaxBytes = int64_t(1) << 40;
constexpr int64_t kMaxDelayMs = 10 * 60 * 1000;
constexpr double kMaxSeconds = 600;

// A new mode needs its name here, in FaultModeName and in FromJson's error message.
std::optional<FaultMode> ModeFromName(std::string_view name) {
  if (name == "slow") return FaultMode::Slow;
  if (name == "status") return FaultMode::Status;
  if (name == "truncate") return FaultMode::Truncate;
  if (name == "stall") return FaultMode::Stall;
  if (name == "empty") return FaultMode::Empty;
  if (name == "oversize") return FaultMode::Oversize;
  if (name == "corrupt") return FaultMode::Corrupt;
  if (name == "drip") return FaultMode::Drip;
  if (name == "redirect") return FaultMode::Redirect;
  return std::nullopt;
}

// Reads an optional whole number within [lo, hi]. A missing key is a success that leaves out
// untouched, so the caller's default stays in force.
bool ReadInt(const json& j, const char* key, int64_t lo, int64_t hi, int64_t& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  // 503.0 is refused because it is stored as a float. An unsigned value beyond int64_t converts to
  // a negative one and fails the lower bound, which is 0 or more for the callers here.
  if (!it->is_number_integer() || it->get<int64_t>() < lo || it->get<int64_t>() > hi) {
    error = std::string("\"") + key + "\" must be a whole number in [" + std::to_string(lo) + ", " +
            std::to_string(hi) + "]";
    return false;
  }
  out = it->get<int64_t>();
  return true;
}

}  // namespace

const char* FaultModeName(FaultMode mode) {
  switch (mode) {
    case FaultMode::Slow: return "slow";
    case FaultMode::Status: return "status";
    case FaultMode::Truncate: return "truncate";
    case FaultMode::Stall: return "stall";
    case FaultMode::Empty: return "empty";
    case FaultMode::Oversize: return "oversize";
    case FaultMode::Corrupt: return "corrupt";
    case FaultMode::Drip: return "drip";
    case FaultMode::Redirect: return "redirect";
  }
  // Reached only by a value outside the enum, since the switch covers each named mode.
  return "?";
}

std::optional<Fault> Fault::FromJson(const json& j, std::string& error) {
  if (!j.is_object()) {
    error = "a fault is a JSON object";
    return std::nullopt;
  }
  Fault f;
  auto path = j.find("path");
  if (path == j.end() || !path->is_string() || path->get<std::string>().empty() ||
      path->get<std::string>().front() != '/') {
    error = "\"path\" must be a path starting with '/'";
    return std::nullopt;
  }
  f.path = path->get<std::string>();
  auto mode = j.find("mode");
  std::optional<FaultMode> m = mode != j.end() && mode->is_string() ? ModeFromName(mode->get<std::string>())
                                                                    : std::nullopt;
  if (!m) {
    error = "\"mode\" must be one of slow, status, truncate, stall, empty, oversize, corrupt, drip, redirect";
    return std::nullopt;
  }
  f.mode = *m;
  // These mode defaults go in before the keys are read, so that a given key still wins: a bare
  // redirect gets 302, one with "status": 307 keeps 307.
  if (f.mode == FaultMode::Redirect) f.status = 302;
  if (f.mode == FaultMode::Drip) f.seconds = 10;
  // ReadInt writes an int64_t while the field is an int, so the value passes through a local; the
  // range 100 to 599 makes the cast back lossless.
  int64_t status = f.status;
  if (!ReadInt(j, "status", 100, 599, status, error)) return std::nullopt;
  f.status = int(status);
  if (!ReadInt(j, "bytes_per_second", 0, kMaxBytes, f.bytesPerSecond, error)) return std::nullopt;
  if (!ReadInt(j, "delay_ms", 0, kMaxDelayMs, f.delayMs, error)) return std::nullopt;
  if (!ReadInt(j, "bytes", 0, kMaxBytes, f.bytes, error)) return std::nullopt;
  if (auto s = j.find("seconds"); s != j.end()) {
    // JSON text cannot hold NaN or infinity, but from_chars in FromFlag accepts "nan" and "inf",
    // and NaN would slip through both range comparisons.
    if (!s->is_number() || !std::isfinite(s->get<double>()) || s->get<double>() < 0 ||
        s->get<double>() > kMaxSeconds) {
      error = "\"seconds\" must be a number in [0, 600]";
      return std::nullopt;
    }
    f.seconds = s->get<double>();
  }
  if (auto l = j.find("location"); l != j.end()) {
    // The text goes into a response header, where a line break would end the header early.
    if (!l->is_string() || l->get<std::string>().find_first_of("\r\n") != std::string::npos) {
      error = "\"location\" must be one line of text";
      return std::nullopt;
    }
    f.location = l->get<std::string>();
  }
  // Runs after "status" was read, since the range above is wider than what a redirect can use.
  if (f.mode == FaultMode::Redirect && (f.status < 300 || f.status > 399)) {
    error = "a redirect's \"status\" must be a 3xx status";
    return std::nullopt;
  }
  return f;
}

std::optional<Fault> Fault::FromFlag(std::string_view text, std::string& error) {
  if (!text.empty() && text.front() == '{') {
    std::optional<json> j = engine::ParseJson(text);
    if (!j) {
      error = "not valid JSON";
      return std::nullopt;
    }
    return FromJson(*j, error);
  }
  // The first '=' ends the path, so a path that contains one needs the JSON form.
  size_t eq = text.find('=');
  if (eq == std::string_view::npos) {
    error = "expected PATH=MODE[,key=value...]";
    return std::nullopt;
  }
  json j = json::object();
  j["path"] = std::string(text.substr(0, eq));
  std::string_view rest = text.substr(eq + 1);
  bool first = true;
  // Takes one comma-separated part per round: "/content/packages/=slow,bytes_per_second=40000"
  // gives the mode "slow", then the key bytes_per_second with 40000. Without a further comma,
  // substr runs to the end and the loop breaks below.
  while (true) {
    size_t comma = rest.find(',');
    std::string_view part = rest.substr(0, comma);
    if (first) {
      j["mode"] = std::string(part);
      first = false;
    } else {
      size_t kv = part.find('=');
      if (kv == std::string_view::npos) {
        error = "expected key=value, got \"" + std::string(part) + "\"";
        return std::nullopt;
      }
      std::string key(part.substr(0, kv));
      std::string_view value = part.substr(kv + 1);
      int64_t n = 0;
      auto r = std::from_chars(value.data(), value.data() + value.size(), n);
      // Integers are tried first because ReadInt refuses floats. The whole value must be used up:
      // "2.5" stops at the dot and is read as a double below, while "5x" fails both ways.
      if (r.ec == std::errc() && r.ptr == value.data() + value.size() && !value.empty()) {
        j[key] = n;
      } else {
        double d = 0;
        auto rd = std::from_chars(value.data(), value.data() + value.size(), d);
        if (rd.ec != std::errc() || rd.ptr != value.data() + value.size() || value.empty()) {
          error = "\"" + key + "\" needs a number";
          return std::nullopt;
        }
        j[key] = d;
      }
    }
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return FromJson(j, error);
}

json Fault::ToJson() const {
  json j{{"path", path}, {"mode", FaultModeName(mode)}};
  switch (mode) {
    case FaultMode::Slow:
      j["bytes_per_second"] = bytesPerSecond;
      j["delay_ms"] = delayMs;
      break;
    case FaultMode::Status: j["status"] = status; break;
    case FaultMode::Truncate:
    case FaultMode::Oversize:
    case FaultMode::Corrupt: j["bytes"] = bytes; break;
    case FaultMode::Stall:
    case FaultMode::Drip:
      // A value of -1 stands for bytes not given, where the injector picks the mode's default.
      j["bytes"] = bytes;
      j["seconds"] = seconds;
      break;
    case FaultMode::Redirect:
      j["status"] = status;
      j["location"] = location;
      break;
    case FaultMode::Empty: break;
  }
  return j;
}
