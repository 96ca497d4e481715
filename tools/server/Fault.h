#pragma once
// A failure the test server plays for every request whose path starts with `path`.
//   slow      wait delay_ms before answering, then send at bytes_per_second (0: at once)
//   status    answer with `status` (default 503)
//   truncate  announce the full Content-Length, send `bytes` bytes (default half), close
//   stall     send the headers and `bytes` bytes (default half, at most 1024), then hang
//             for `seconds` (default 30) or until the server stops, then close
//   empty     200 with an empty body
//   oversize  a body of `bytes` bytes (default 1 GiB) without Content-Length, ended by
//             closing the connection
//   corrupt   200 with the full length, every byte from offset `bytes` (default half)
//             on set to zero: a damaged package or picture that arrives whole
//   drip      the full length announced, then `bytes` bytes (default 1) every `seconds`
//             (default 10): a connection that never stalls long enough to be dropped
//   redirect  `status` (default 302) to `location`; without one, to the request's own
//             path, which never ends
// Every mode but redirect answers the routes the same way, so one fault on "/" breaks
// every route at once.
// Written as JSON {"path": "/content/packages/x.zip", "mode": "status", "status": 503}
// or on the command line as PATH=MODE[,key=value...] with the same keys (numbers only;
// a location needs the JSON form).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

enum class FaultMode { Slow, Status, Truncate, Stall, Empty, Oversize, Corrupt, Drip, Redirect };

struct Fault {
  std::string path;
  FaultMode mode = FaultMode::Status;
  int status = 503;
  int64_t bytesPerSecond = 0;
  int64_t delayMs = 0;
  int64_t bytes = -1;  // -1: the mode's default
  double seconds = 30;   // stall: how long; drip: between two pieces (default 10)
  std::string location;  // redirect: where to; empty: the request's own path

  static std::optional<Fault> FromJson(const nlohmann::json& j, std::string& error);
  // "PATH=MODE[,key=value...]", or the JSON form when it starts with '{'.
  static std::optional<Fault> FromFlag(std::string_view text, std::string& error);
  nlohmann::json ToJson() const;
};

const char* FaultModeName(FaultMode mode);
