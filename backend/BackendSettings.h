#pragma once
// The backend client's settings, read from the current engine's settings (or the
// built-in defaults when no engine runs):
//   "backend.base_url"         production base URL; every request goes below it
//   "backend.development_url"  development base URL; kept, never used for requests
//   "backend.salt"             the request signature's salt; never logged
//   "client.name"              the client name the app configures
//   "app.version"              sent as "Client-Version" and `client_version`
// Main thread only (the settings belong to the engine).

#include <string>

namespace BackendSettings {

inline constexpr const char* kBaseUrl = "backend.base_url";
inline constexpr const char* kDevelopmentUrl = "backend.development_url";
inline constexpr const char* kSalt = "backend.salt";
inline constexpr const char* kClientName = "client.name";
inline constexpr const char* kAppVersion = "app.version";

// The string setting `key`; empty when it is not a string.
std::string Get(const std::string& key);

}  // namespace BackendSettings
