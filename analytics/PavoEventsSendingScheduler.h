#pragma once
// The event SDK's send schedule, a component on its own scene object
// "PavoEventsSendingScheduler" that survives scene changes. Activate() runs a submit
// pass at once and then one every Pavo_Events_Send_Interval (60 s of real time); a pass
// submits the monetization, behavior and ad-SDK-internal records 0.5 s apart. Going to
// the background (the engine's pause) saves and sends every channel; coming back after
// that records a monetization "launch". Quitting saves every channel's records, to be
// sent at the next start. Main thread only.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace PavoEventSystem {

class PavoMonetizationEventHandler;
class PavoBehaviorEventHandler;
class PavoAdSDKInternalEventHandler;

class PavoEventsSendingScheduler : public engine::Component {
 public:
  static constexpr float Pavo_Events_Send_Interval = 60.0f;
  static constexpr float kStagger = 0.5f;
  static constexpr const char* kObjectName = "PavoEventsSendingScheduler";

  void Configure(std::shared_ptr<PavoMonetizationEventHandler> monetization,
                 std::shared_ptr<PavoBehaviorEventHandler> behavior,
                 std::shared_ptr<PavoAdSDKInternalEventHandler> adSdkInternal);
  void Activate();
  void AppEnterBackground();
  void AppEnterForeground();

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  std::shared_ptr<PavoMonetizationEventHandler> mMonetizationEventHandler;
  std::shared_ptr<PavoBehaviorEventHandler> mBehaviorEventHandler;
  std::shared_ptr<PavoAdSDKInternalEventHandler> mAdSDKInternalEventHandler;
  bool mEnterBackgroundBefore = false;

  // Submit passes run so far (started ones included).
  int submitPasses() const { return submitPasses_; }

 private:
  engine::Task SubmitPass();
  engine::Task Loop();
  int submitPasses_ = 0;
};

}  // namespace PavoEventSystem
