/*
 * Guards the start-up step with a plain static flag, so later calls return at once.
 */
#include "backend/GameSetup.h"

#include "engine/util/Log.h"

void GameSetup::StartSetup() {
  if (hasSetup_) return;
  engine::Log::Info("will start set up");
  ++setupRuns_;
  hasSetup_ = true;
}

void GameSetup::ResetForTesting() {
  hasSetup_ = false;
  setupRuns_ = 0;
}
