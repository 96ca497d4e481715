#pragma once
// One HTTP request as handed to HttpClient::Send / Fetch. Plain data; copied into the
// client when sent.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post };

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;  // http:// or https:// only
  std::string body;  // sent as-is with Post; ignored with Get
  std::vector<std::pair<std::string, std::string>> headers;  // name, value; no CR, LF or NUL

  // Per-request limits; 0 (or less) uses the client's value from its options.
  double connectTimeoutSeconds = 0;  // until the connection (and TLS handshake) is up
  double timeoutSeconds = 0;         // whole request, redirects included
  double stallTimeoutSeconds = 0;    // connected, but no byte in or out for this long: TimedOut
  int64_t maxBodyBytes = 0;          // response body cap, counted as bytes arrive
};

}  // namespace engine
