/*
 * Builds the request body from the fields of the concrete input, followed by the client name,
 * version and time that are common to requests.
 */
#include "backend/OrvaAPIInput.h"

#include "backend/BackendSettings.h"
#include "backend/OrvaAPIBaseHelper.h"
#include "backend/UtcClock.h"

namespace OrvaNetwork {

std::string OrvaAPIInput::client_name() const { return OrvaAPIBaseHelper::orva_client_name(); }

std::string OrvaAPIInput::client_version() const { return BackendSettings::Get(BackendSettings::kAppVersion); }

int64_t OrvaAPIInput::timestamp() const { return UtcClock::NowMilliseconds(); }

nlohmann::ordered_json OrvaAPIInput::ToJson() const {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  WriteFields(body);
  // Set after WriteFields, so the common values replace fields of the same name.
  body["client_name"] = client_name();
  body["client_version"] = client_version();
  body["timestamp"] = timestamp();
  return body;
}

// The timestamp is read anew on each call, so sign and send the same returned text.
std::string OrvaAPIInput::Serialize() const {
  return ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace OrvaNetwork
