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
// True: the app logs in once at its first frame (for development and automation runs;
// the launch sequence does not log in by itself yet).
inline constexpr const char* kLoginOnStart = "backend.login_on_start";

// The string setting `key`; empty when it is not a string.
std::string Get(const std::string& key);

}  // namespace BackendSettings
