/*
 * Answers conversion lookups from a JSON file in the data folder. Open writes that file when it is
 * absent, Register binds one GET pattern to Conversion, and Conversion checks the key, then the
 * device id, then picks a record by the `user` parameter or the file's own default. Its answers,
 * errors included, go out through the fault injector, so a fault set for the path can replace any
 * of them. Nothing read from the file is kept between requests.
 */
#include "tools/server/AttributionRoutes.h"

#include <cstdio>

#include "engine/util/JsonParse.h"
#include "engine/util/Paths.h"

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

constexpr size_t kMaxFileBytes = size_t(1) << 20;
constexpr size_t kMaxParamBytes = 256;

// The server takes routes as regular expressions, so a configured prefix must be escaped to match
// literally: "/a.b/" becomes "/a\.b/", whose dot no longer stands for any character.
std::string EscapeRegex(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string_view(R"(\^$.|?*+()[]{})").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// Compares in time independent of where the texts differ.
bool SameText(std::string_view a, std::string_view b) {
  // Only a difference in length ends the comparison early. For equal lengths the loop gathers the
  // differing bits of all bytes in `diff` instead of stopping at the first.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string ErrorBody(const std::string& reason) { return json{{"error", reason}}.dump(); }

}  // namespace

ordered_json AttributionRoutes::Defaults() {
  return {{"default_user", "organic"},
          {"users",
           {{"organic", {{"af_status", "Organic"}, {"af_message", "organic install"}}},
            {"campaign",
             {{"af_status", "Non-organic"},
              {"media_source", "sandbox_network"},
              {"campaign", "spring_slimes"},
              {"campaign_id", "7001"},
              {"af_channel", "video"},
              {"af_siteid", "slimetoy_sandbox"},
              {"af_message", "campaign install"}}}}}};
}

bool AttributionRoutes::Open(std::string& error) {
  std::error_code ec;
  fs::create_directories(config_.dataDir, ec);
  const fs::path file = config_.dataDir / kFile;
  // An existing file is kept whatever it holds, so edits survive a restart; a broken one shows up
  // later as a 500 from Conversion.
  if (fs::exists(file, ec)) return true;
  return engine::WriteFileAtomic(file, Defaults().dump(2) + "\n", &error);
}

void AttributionRoutes::Register(httplib::Server& server) {
  server.Get(EscapeRegex(config_.prefix + "v1/conversion/") + "[^/]+",
             [this](const httplib::Request& req, httplib::Response& res) { Conversion(req, res); });
}

void AttributionRoutes::Conversion(const httplib::Request& req, httplib::Response& res) {
  auto answer = [&](int status, const std::string& body) {
    faults_.Respond(req, res, status, body, "application/json");
  };
  if (!SameText(req.get_header_value("Authorization"), config_.key)) {
    answer(401, ErrorBody("the key does not match attribution.app_key"));
    return;
  }
  const std::string device = req.get_param_value("device_id");
  if (device.empty() || device.size() > kMaxParamBytes) {
    answer(400, ErrorBody("device_id is missing or too long"));
    return;
  }
  std::string text, error;
  std::optional<json> records;
  // Parsing runs only after a successful read, so `records` stays empty on either failure and the
  // one test below covers both.
  if (engine::ReadFileLimited(config_.dataDir / kFile, kMaxFileBytes, text, &error))
    records = engine::ParseJson(text, &error);
  if (!records || !records->is_object() || !records->contains("users") || !(*records)["users"].is_object()) {
    std::fprintf(stderr, "slimetoy-server: attribution: %s is unusable%s%s\n", (config_.dataDir / kFile).c_str(),
                 error.empty() ? "" : ": ", error.c_str());
    answer(500, ErrorBody("the attribution records are unusable"));
    return;
  }
  std::string kind = req.get_param_value("user");
  // An absent and an empty `user` both arrive here as an empty text.
  if (kind.empty()) kind = records->value("default_user", std::string("organic"));
  const json& users = (*records)["users"];
  auto record = users.find(kind);
  if (kind.size() > kMaxParamBytes || record == users.end() || !record->is_object()) {
    answer(404, ErrorBody("no conversion record for users of the kind \"" + kind.substr(0, kMaxParamBytes) + "\""));
    return;
  }
  // With the replace handler, invalid UTF-8 becomes a replacement character; the default handler
  // would throw.
  answer(200, record->dump(-1, ' ', false, json::error_handler_t::replace));
}
