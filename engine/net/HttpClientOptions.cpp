/*
 * Builds the client's options by starting from the struct's defaults and overwriting them with
 * settings that pass a range check. A rejected number logs a warning and leaves its default in
 * place, so a bad entry does not stop the client from being created. The string settings are taken
 * without a check.
 */
#include "engine/net/HttpClientOptions.h"

#include <cmath>

#include "engine/util/Log.h"
#include "engine/util/Settings.h"

namespace engine {
namespace {

// A day is far past any sane request; larger values would overflow curl's milliseconds.
constexpr double kMaxSeconds = 86400;

void ReadSeconds(const Settings& s, const char* key, double& out) {
  if (!s.Has(key)) return;
  // The fallback of -1 is outside the accepted range, so getting it back is reported like a bad
  // value.
  double v = s.GetDouble(key, -1);
  if (!std::isfinite(v) || v <= 0 || v > kMaxSeconds) {
    Log::Warning(std::string("http: ignoring ") + key + ": expected seconds in (0, 86400]");
    return;
  }
  out = v;
}

void ReadCount(const Settings& s, const char* key, int lo, int hi, int& out) {
  if (!s.Has(key)) return;
  // lo - 1 is the nearest value sure to be rejected: -1 for redirects, where 0 is valid, and 0 for
  // host connections.
  int v = s.GetInt(key, lo - 1);
  if (v < lo || v > hi) {
    Log::Warning(std::string("http: ignoring ") + key + ": expected a whole number in [" + std::to_string(lo) +
                 ", " + std::to_string(hi) + "]");
    return;
  }
  out = v;
}

}  // namespace

HttpClientOptions HttpClientOptions::FromSettings(const Settings& s) {
  HttpClientOptions o;
  ReadSeconds(s, "http.connect_timeout_s", o.connectTimeoutSeconds);
  ReadSeconds(s, "http.request_timeout_s", o.requestTimeoutSeconds);
  ReadSeconds(s, "http.stall_timeout_s", o.stallTimeoutSeconds);
  if (s.Has("http.max_body_bytes")) {
    double v = s.GetDouble("http.max_body_bytes", -1);
    // The cap of 9.0e15 lies just below 2^53, up to which a double holds whole numbers exactly, so
    // the cast loses nothing. NaN fails the comparisons, and 1.5 fails the trunc test.
    if (v >= 1 && v <= 9.0e15 && std::trunc(v) == v)
      o.maxBodyBytes = int64_t(v);
    else
      Log::Warning("http: ignoring http.max_body_bytes: expected a positive whole number of bytes");
  }
  ReadCount(s, "http.max_redirects", 0, 50, o.maxRedirects);
  ReadCount(s, "http.max_host_connections", 1, 64, o.maxHostConnections);
  o.caFile = s.GetString("http.ca_file", o.caFile);
  o.proxy = s.GetString("http.proxy", o.proxy);
  o.userAgent = s.GetString("client.name", o.userAgent);
  return o;
}

}  // namespace engine
