#pragma once
// Limits and TLS setup of an HttpClient, usually read from the engine's settings.

#include <cstdint>
#include <string>

namespace engine {

class Settings;

struct HttpClientOptions {
  double connectTimeoutSeconds = 10;   // "http.connect_timeout_s"
  double requestTimeoutSeconds = 60;   // "http.request_timeout_s"; whole request
  double stallTimeoutSeconds = 30;     // "http.stall_timeout_s"; connected, no byte for this long
  int64_t maxBodyBytes = 64 << 20;     // "http.max_body_bytes"; response body cap
  int maxRedirects = 5;                // "http.max_redirects"
  int maxHostConnections = 6;          // "http.max_host_connections"; parallel per host
  std::string caFile;                  // "http.ca_file"; PEM bundle, empty: the system's
  std::string proxy;                   // "http.proxy"; empty: none (proxy variables are ignored)
  std::string userAgent = "slimetoy";  // "client.name"

  // Values from `settings`; keys that are missing or out of range keep the defaults
  // above (and log a warning when out of range).
  static HttpClientOptions FromSettings(const Settings& settings);
};

}  // namespace engine
