/*
 * Turns an outcome into log text and looks up response headers by name, ignoring case.
 */
#include "engine/net/HttpResponse.h"

#include "engine/net/HttpText.h"

namespace engine {

const char* HttpOutcomeName(HttpOutcome outcome) {
  switch (outcome) {
    case HttpOutcome::Finished: return "Finished";
    case HttpOutcome::Error: return "Error";
    case HttpOutcome::Aborted: return "Aborted";
    case HttpOutcome::ConnectionTimedOut: return "ConnectionTimedOut";
    case HttpOutcome::TimedOut: return "TimedOut";
  }
  // Reached just for a value outside the enum; the switch has no default, so compilers can warn
  // when a new outcome lacks a case.
  return "?";
}

// The pointer refers into `headers`, so it is valid only while that vector is unchanged and the
// response exists.
const std::string* HttpResponse::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (HttpText::EqualsIgnoreCase(key, name)) return &value;
  return nullptr;
}

std::string HttpResponse::Describe() const {
  // Without a reason phrase, as with HTTP/2, the result is the bare number, such as "204".
  if (finished()) return std::to_string(status) + (statusMessage.empty() ? "" : " " + statusMessage);
  return std::string(HttpOutcomeName(outcome)) + (error.empty() ? "" : ": " + error);
}

}  // namespace engine
