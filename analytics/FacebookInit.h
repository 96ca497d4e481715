#pragma once
// The Facebook start-up object: starts the Facebook SDK with the app's Facebook id and
// logs parameterless app events once the SDK is up. Registered by type name
// ("FacebookInit", engine::TypeRegistry) so that setup and the event facade find it
// only when the build carries it. Reaches the SDK through the engine service
// IFacebookService; without that service every call does nothing. Main thread.

#include <string>

#include "analytics/IFacebookAppEventLogger.h"
#include "engine/core/TypeRegistry.h"

class FacebookInit : public engine::NamedType, public IFacebookAppEventLogger {
 public:
  static constexpr const char* kTypeName = "FacebookInit";
  // Registers the type under kTypeName.
  static void RegisterType();

  // Starts the SDK for the Facebook app `facebookId` unless it is up already.
  void Init(const std::string& facebookId);
  // Logs the app event only when the SDK is initialized.
  void LogAppEvent(const std::string& eventName) override;
};
