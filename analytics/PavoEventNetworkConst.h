#pragma once
// Limits and failure records of the event collector transport.

#include <string>

namespace PavoEventSystem {

struct PavoEventNetworkConst {
  static constexpr int MaxConnectionPerServer = 5;
  static constexpr double RequestTimeout = 30;     // seconds, the whole request
  static constexpr double ConnectionTimeout = 10;  // seconds, until connected
  static constexpr const char* POST = "POST";
  static constexpr const char* GET = "GET";
};

enum class ErrorState { Unknown = 0, Error = 1, Aborted = 2, ConnectionTimedOut = 3, TimedOut = 4 };

const char* ErrorStateName(ErrorState state);

// A failed collector request: the state, the HTTP status code (0 without a response)
// and a message for logs.
struct NetworkError {
  ErrorState state = ErrorState::Unknown;
  int code = 0;
  std::string message;
};

}  // namespace PavoEventSystem
