#pragma once
// Trimming of behavior batches before they are sent: in every element of the top-level
// "events" array only the members whose value is true, a non-empty text or a non-zero
// number stay, in their order (false, "", 0, null, arrays and objects go). The other
// members of the batch (the common fields) are kept as they are. One pass over the
// text, no document is built.

#include <optional>
#include <string>
#include <string_view>

namespace PavoEventSystem::PavoEventTrimming {

// Elements nested deeper than this make the text count as not JSON.
inline constexpr int kMaxDepth = 64;

// The trimmed batch, compact (whitespace between tokens dropped); nothing when `json` is
// not a valid JSON object.
std::optional<std::string> TrimBehaviorEvents(std::string_view json);
// The same into `out` (its room is reused; `json` must not be in it); false, with `out`
// unspecified, when `json` is not a valid JSON object.
bool TrimBehaviorEventsInto(std::string_view json, std::string& out);

}  // namespace PavoEventSystem::PavoEventTrimming
