/*
 * Reads one switch object through OrvaJsonReader, passing on the caller's section name so that an
 * error tells which switch was wrong.
 */
#include "backend/OrvaSingleSwitcher.h"

#include "backend/OrvaJsonReader.h"

namespace OrvaClient {

std::optional<OrvaSingleSwitcher> OrvaSingleSwitcher::FromJson(const nlohmann::json& object,
                                                               const std::string& section, std::string* error) {
  OrvaSingleSwitcher out;
  OrvaJsonReader r(object, section);
  r.Bool("enable", out.enable);
  if (!r.ok()) {
    if (error) *error = r.error();
    return std::nullopt;
  }
  return out;
}

}  // namespace OrvaClient
