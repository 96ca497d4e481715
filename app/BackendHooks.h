#pragma once
// Connects the backend client to a run of the app: the automation dump's "backend"
// section: "is_login", "server_time_upon_first_login", the cached user record ("user")
// and the backend requests of this run ("requests": tag, method, route, outcome). The
// launch itself logs in (OrvaAppLaunchControl). Call once per engine; calling again is
// harmless. Main thread only.

namespace engine {
class Engine;
}

void InstallBackendHooks(engine::Engine& engine);
