#pragma once
// What became of an HTTP request. Exactly one outcome per request:
//   Finished            a complete response arrived (any status code, 404 included)
//   Error               refused connection, bad URL or scheme, TLS failure, body over the
//                       size limit, too many redirects, cut-off body, ...: see `error`
//   Aborted             the request was aborted while a Fetch future waited for it, or
//                       the client shut down first (callbacks of Send never see this)
//   ConnectionTimedOut  no connection (or TLS handshake) within the connect timeout
//   TimedOut            connected, but the request timeout ran out or the transfer stalled

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class HttpOutcome { Finished, Error, Aborted, ConnectionTimedOut, TimedOut };

const char* HttpOutcomeName(HttpOutcome outcome);

struct HttpResponse {
  HttpOutcome outcome = HttpOutcome::Error;
  int status = 0;             // Finished only: the final response's status code
  std::string statusMessage;  // reason phrase of the final status line ("Not Found"); may be empty
  std::vector<std::pair<std::string, std::string>> headers;  // final response, in arrival order
  std::string body;           // Finished only
  std::string error;          // every other outcome: what went wrong, for logs
  std::string url;            // the URL asked for

  bool finished() const { return outcome == HttpOutcome::Finished; }
  // Finished with a 2xx status.
  bool ok() const { return finished() && status >= 200 && status < 300; }
  // First header of that name (case-insensitive), or nullptr.
  const std::string* Header(std::string_view name) const;
  // One line for logs: "200 OK", "404 Not Found", "Error: ...", "TimedOut: ...".
  std::string Describe() const;
};

}  // namespace engine
