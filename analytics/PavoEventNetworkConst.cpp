/*
 * Maps a failure state to a constant text; a value outside the enumerators falls past the switch
 * and gives "Unknown", never null.
 */
#include "analytics/PavoEventNetworkConst.h"

namespace PavoEventSystem {

const char* ErrorStateName(ErrorState state) {
  switch (state) {
    case ErrorState::Unknown: return "Unknown";
    case ErrorState::Error: return "Error";
    case ErrorState::Aborted: return "Aborted";
    case ErrorState::ConnectionTimedOut: return "ConnectionTimedOut";
    case ErrorState::TimedOut: return "TimedOut";
  }
  return "Unknown";
}

}  // namespace PavoEventSystem
