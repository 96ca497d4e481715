#pragma once
// Building the backend client's routes. Main thread only (reads the cached user).

#include <string>
#include <string_view>

namespace OrvaRoutes {

// `prefix` + the cached user's id, or + "no_user_id" before there is one. The id is
// encoded as QueryValue does, so that no id can leave its path segment.
std::string WithUserId(const std::string& prefix);
// `prefix` + the cached user's id, or `prefix` alone (the wallet routes).
std::string WithUserIdOrNothing(const std::string& prefix);
// A query value or path segment as sent: ids made of letters, digits and "-._~" go unchanged; any other
// byte is percent-encoded, so that a value can never add parameters or end the query.
std::string QueryValue(std::string_view value);

}  // namespace OrvaRoutes
