#pragma once
// The event SDK in the app's runs: connects the mediation's event tracker to it (app
// setup starts the SDK at the first frame, so that a run posts its batches to the
// collector host) and adds the "eventSdk" section to automation dumps:
//   {"initialized": true,
//    "channels": {"monetization": {"queued": 0, "inSending": 1, "saved": 0},
//                 "behavior": {...}, "adSdkInternal": {...}},
//    "sends": [{"time": "2024-01-02T03:04:05.678Z", "realtime": 0.5,
//               "channel": "monetization", "records": 1, "success": true}, ...]}
// "queued" counts the pending records, "inSending" those sent and not yet answered,
// "saved" those in the channel's saved batch; "sends" lists the sends of this run
// ("success" is null while the answer is outstanding; "realtime" is seconds of real
// time since app start). Main thread only.

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

class EventSdkApp {
 public:
  // Once per engine, after the HTTP client and the stand-ins are installed.
  static void Start(engine::Engine& engine);
  static nlohmann::ordered_json Section();
};
