#pragma once
// The scene object some network SDKs need ("AdSDKInitializationCoordinator", kept
// across scene changes, created on first use): it forwards the app's pause and resume
// to the registered pause handlers, receives AppLovin's event texts by its object name
// and hands each to the registered observers, and hosts SDK bridges (IronSource's).
// The handler lists are process-wide, so they survive a new scene object. Main thread
// only.

#include <functional>
#include <string>

#include "ads/sdk/ApplovinSdk.h"
#include "engine/core/SceneSingleton.h"

class AdSDKInitializationCoordinator : public engine::SceneSingleton<AdSDKInitializationCoordinator>,
                                       public ApplovinSdk::EventReceiver {
 public:
  static constexpr const char* kObjectName = "AdSDKInitializationCoordinator";

  using ApplicationPauseHandler = std::function<void(bool pauseStatus)>;
  using ApplovinEventObserver = std::function<void(const std::string& ev)>;

  // Return an id for removal.
  static int AddApplicationPauseHandler(ApplicationPauseHandler handler);
  static void RemoveApplicationPauseHandler(int id);
  static int AddApplovinEventObserver(ApplovinEventObserver observer);
  static void RemoveApplovinEventObserver(int id);
  // Forgets every handler. Tests only.
  static void ResetForTesting();

  void OnApplicationPause(bool paused) override;
  // Each observer, in the order they were added.
  void onAppLovinEventReceived(const std::string& ev) override;
};
