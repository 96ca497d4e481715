#pragma once
// Launch control: logs in to the backend at start-up and tells the app when the login
// succeeded. This build has no backend login yet, so LoginSuccess is never raised by
// the app itself; the launch flow's waits run out instead. Process-wide instance,
// main thread only.

#include "engine/ui/UiEvent.h"

class OrvaAppLaunchControl {
 public:
  static OrvaAppLaunchControl& Instance();

  // Raised on the main thread when the backend login succeeds.
  engine::UiEvent<> LoginSuccess;
  // Raised on the main thread when the backend login fails.
  engine::UiEvent<> LoginFailed;

  // Drops the instance (and its subscribers). Tests only.
  static void ResetForTesting();
};
