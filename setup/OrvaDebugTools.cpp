/*
 * Counts every attach or detach call, but logs only when the requested state differs from the
 * stored one.
 */
#include "setup/OrvaDebugTools.h"

#include "engine/util/Log.h"

void OrvaDebugTools::AttachDebug(bool attach) {
  ++calls_;
  if (attach != attached_) engine::Log::Info(attach ? "debug tools attached" : "debug tools detached");
  attached_ = attach;
}

void OrvaDebugTools::ResetForTesting() {
  attached_ = false;
  calls_ = 0;
}
