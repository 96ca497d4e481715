/*
 * Turns a failure record into one line of text, with the state spelled by name.
 */
#include "backend/NetworkError.h"

namespace OrvaNetwork {

const char* ErrorStateName(ErrorState state) {
  switch (state) {
    case ErrorState::Unknown: return "Unknown";
    case ErrorState::Error: return "Error";
    case ErrorState::Aborted: return "Aborted";
    case ErrorState::ConnectionTimedOut: return "ConnectionTimedOut";
    case ErrorState::TimedOut: return "TimedOut";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "Unknown";
}

std::string NetworkError::ToString() const {
  return std::string("Req State:") + ErrorStateName(state) + ", Code:" + std::to_string(code) + ", msg:" + message;
}

}  // namespace OrvaNetwork
