#pragma once
// Networking of a run of the app: which server the outside hosts of the settings name,
// and the HTTP client that reaches them.

#include <string>

namespace engine {
class Engine;
class Settings;
}  // namespace engine

// Points every outside host of `settings` at the server `base` ("http://127.0.0.1:8765",
// one trailing '/' allowed): each string setting that is an http or https URL keeps its
// path, query and fragment and takes the scheme, host and port of `base`, e.g.
//   catalog.url       http://127.0.0.1:8765/content/resource_v2.json -> base + "/content/resource_v2.json"
//   content.base_url  ... -> base + "/content/"
// False (with `error`, settings unchanged) when `base` is not an http or https URL
// without a path, query or fragment.
bool PointSettingsAt(engine::Settings& settings, const std::string& base, std::string* error = nullptr);

// Installs the engine's HTTP client from its settings (limits such as
// "http.max_body_bytes" and the time-outs), unless one is installed already. Call once
// the settings are final and before the first frame; the client is then reached
// through engine::HttpClient::Current().
void InstallNetworking(engine::Engine& engine);
