#pragma once
// Connects the backend client to a run of the app:
//   - the automation dump's "backend" section: "is_login", "server_time_upon_first_login",
//     the cached user record ("user") and the backend requests of this run ("requests":
//     tag, method, route, outcome);
//   - with the setting "backend.login_on_start" true, the client is named after
//     "client.name" and logs in once at the first frame, logging the outcome (the launch
//     itself does not log in yet).
// Call once per engine after the settings are final; calling again is harmless. Main
// thread only.

namespace engine {
class Engine;
}

void InstallBackendHooks(engine::Engine& engine);
