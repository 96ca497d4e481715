/*
 * Fills a default-constructed value through one OrvaJsonReader and tests for errors once after the
 * last field, so a single bad field discards the whole section, including fields already read.
 */
#include "backend/OrvaMiscConfig.h"

#include "backend/OrvaJsonReader.h"

namespace OrvaClient {

std::optional<OrvaMiscConfig> OrvaMiscConfig::FromJson(const nlohmann::json& object, std::string* error) {
  OrvaMiscConfig out;
  OrvaJsonReader r(object, "misc_config");
  r.Int("event_open_level", out.event_open_level);
  r.Int("free_stars", out.free_stars);
  r.Int("save_life_times", out.save_life_times);
  r.String("feedback_email", out.feedback_email);
  r.Int("ad_sdk_event_percentage", out.ad_sdk_event_percentage);
  if (!r.ok()) {
    if (error) *error = r.error();
    return std::nullopt;
  }
  return out;
}

}  // namespace OrvaClient
