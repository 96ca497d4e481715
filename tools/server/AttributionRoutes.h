#pragma once
// The attribution service stand-in, under the path of the setting
// "sandbox.attribution.url" (/attribution/):
//   GET <prefix>v1/conversion/<app id>?device_id=ID[&user=KIND]
//       with the app's key ("attribution.app_key") in the "Authorization" header:
//       200 with the conversion record of that kind of user; without `user`, the file's
//       "default_user". A wrong key gets 401, a missing device id 400, an unknown kind
//       404, each {"error": reason}.
// The records are in "attribution.json" in the data folder, written on first start
// ({"default_user": "organic", "users": {"organic": {...}, "campaign": {...}}}) and read
// on every request, so that an edit applies at the app's next start. Faults set for
// these paths play instead of the answer.

#include <httplib.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/server/FaultInjector.h"

struct AttributionConfig {
  std::string prefix = "/attribution/";  // path of "sandbox.attribution.url", ending in '/'
  std::string key;                       // "attribution.app_key"
  std::filesystem::path dataDir;
};

class AttributionRoutes {
 public:
  static constexpr const char* kFile = "attribution.json";

  AttributionRoutes(AttributionConfig config, FaultInjector& faults) : config_(std::move(config)), faults_(faults) {}
  // Writes the default records when the file is missing; false with `error` when it cannot.
  bool Open(std::string& error);
  void Register(httplib::Server& server);

  static nlohmann::ordered_json Defaults();

 private:
  void Conversion(const httplib::Request& req, httplib::Response& res);

  AttributionConfig config_;
  FaultInjector& faults_;
};
