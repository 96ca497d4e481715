#pragma once
// Limits of the backend connection.

#include <cstdint>

namespace OrvaNetwork {

struct NetworkConst {
  // Requests in flight to one server (scheme, host and port) at a time; later ones wait.
  static constexpr uint8_t MaxConnectionPerServer = 3;
  // Seconds for the whole request, and for the connection to be made.
  static constexpr double RequestTimeout = 10;
  static constexpr double ConnectionTimeout = 10;
  // Replies above this many bytes fail as an error before they are parsed.
  static constexpr int64_t MaxReplyBytes = int64_t(8) << 20;
};

}  // namespace OrvaNetwork
