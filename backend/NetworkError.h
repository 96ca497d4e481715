#pragma once
// The failure record of every backend call: how it failed, the HTTP status (0 when no
// response came) and a message.

#include <cstdint>
#include <string>

namespace OrvaNetwork {

enum class ErrorState : int32_t { Unknown = 0, Error = 1, Aborted = 2, ConnectionTimedOut = 3, TimedOut = 4 };

// "Unknown", "Error", "Aborted", "ConnectionTimedOut", "TimedOut".
const char* ErrorStateName(ErrorState state);

struct NetworkError {
  ErrorState state = ErrorState::Unknown;
  int32_t code = 0;
  std::string message;

  // "Req State:Error, Code:500, msg:Internal Server Error:oops".
  std::string ToString() const;
  bool operator==(const NetworkError&) const = default;
};

}  // namespace OrvaNetwork
