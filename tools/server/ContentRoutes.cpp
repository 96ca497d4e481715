/*
 * Answers requests for a catalog file and for the packages and previews it links to, passing each
 * reply to the fault injector instead of writing the response itself. Register binds the catalog
 * pattern before the content pattern, because the catalog path may lie under the content prefix
 * and httplib takes the first pattern that matches. The catalog is read anew per request and its
 * loopback links are moved to origin_, which therefore has to be set before requests arrive. A
 * content path is checked for its shape and id before a file name is built from it.
 */
#include "tools/server/ContentRoutes.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <regex>

#include "engine/util/JsonParse.h"
#include "engine/util/Paths.h"

namespace {

using nlohmann::json;

constexpr size_t kMaxCatalogBytes = 4 << 20;
constexpr size_t kMaxFileBytes = size_t(256) << 20;
// The root is depth 0; values nested deeper than 32 levels keep their links as they are, which
// bounds the recursion.
constexpr int kMaxDepth = 32;

std::string RegexEscape(const std::string& s) {
  // httplib reads a route as a regular expression: "resource_v2.json" has to become
  // "resource_v2\.json", or its dot would match any character.
  static const std::string special = R"(\^$.|?*+()[]{})";
  std::string out;
  for (char c : s) {
    if (special.find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// Letters, digits, '_', '-' and '.', and a safe file name.
bool IsContentId(const std::string& id) {
  if (!engine::IsSafeFileName(id) || id.size() > 128) return false;
  // The cast matters: std::isalnum is undefined for the negative values a plain char can hold.
  for (char c : id)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

// The path of "http://127.0.0.1:PORT/path" or "http://localhost:PORT/path"; nothing for
// any other URL.
std::optional<std::string> LoopbackPath(const std::string& url) {
  static const std::regex re(R"(^http://(127\.0\.0\.1|localhost)(:[0-9]{1,5})?(/.*)$)");
  std::smatch m;
  if (!std::regex_match(url, m, re)) return std::nullopt;
  return m[3].str();
}

void Rewrite(json& j, const std::string& prefix, const std::string& origin, int depth) {
  if (depth > kMaxDepth) return;
  if (j.is_array()) {
    for (json& v : j) Rewrite(v, prefix, origin, depth + 1);
    return;
  }
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.value().is_string()) {
      const std::string& key = it.key();
      // The match is case-sensitive and on the end of the key, so "previewURL" qualifies and "url"
      // does not. The size check keeps the subtraction from wrapping.
      if (key.size() < 3 || key.compare(key.size() - 3, 3, "URL") != 0) continue;
      auto path = LoopbackPath(it.value().get<std::string>());
      if (path && path->compare(0, prefix.size(), prefix) == 0) it.value() = origin + *path;
    } else {
      // Strings directly inside an array have no key and stay unchanged.
      Rewrite(it.value(), prefix, origin, depth + 1);
    }
  }
}

}  // namespace

std::string ContentRoutes::RewriteCatalog(const std::string& text, const std::string& prefix,
                                          const std::string& origin) {
  std::optional<json> j = engine::ParseJson(text);
  if (!j) return text;
  Rewrite(*j, prefix, origin, 0);
  return j->dump(2) + "\n";
}

void ContentRoutes::Register(httplib::Server& server) {
  server.Get(RegexEscape(config_.catalogPath),
             [this](const httplib::Request& req, httplib::Response& res) { ServeCatalog(req, res); });
  server.Get(RegexEscape(config_.prefix) + ".*",
             [this](const httplib::Request& req, httplib::Response& res) { ServeContent(req, res); });
}

void ContentRoutes::ServeCatalog(const httplib::Request& req, httplib::Response& res) {
  std::string text, error;
  if (!engine::ReadFileLimited(config_.catalogFile, kMaxCatalogBytes, text, &error)) {
    std::fprintf(stderr, "slimetoy-server: catalog: %s\n", error.c_str());
    faults_.Respond(req, res, 404, "no catalog\n", "text/plain");
    return;
  }
  faults_.Respond(req, res, 200, RewriteCatalog(text, config_.prefix, origin_), "application/json");
}

void ContentRoutes::ServeContent(const httplib::Request& req, httplib::Response& res) {
  static const std::regex item(R"(^(packages|previews)/([^/]+)\.(zip|png)$)");
  // The route pattern starts with the prefix, so the path is at least that long here.
  std::string rest = req.path.substr(config_.prefix.size());
  std::smatch m;
  if (std::regex_match(rest, m, item)) {
    std::string folder = m[1].str(), id = m[2].str(), ext = m[3].str();
    // The pattern alone would also accept packages/x.png; pairing folder and extension rejects it.
    bool zip = folder == "packages" && ext == "zip";
    bool png = folder == "previews" && ext == "png";
    if ((zip || png) && IsContentId(id)) {
      ServeFile(req, res, config_.contentDir / folder / (id + "." + ext), zip ? "application/zip" : "image/png");
      return;
    }
  }
  faults_.Respond(req, res, 404, "not found\n", "text/plain");
}

void ContentRoutes::ServeFile(const httplib::Request& req, httplib::Response& res,
                              const std::filesystem::path& file, const std::string& contentType) {
  std::string data, error;
  std::error_code ec;
  // A missing file or a folder gives 404; a file that exists but fails to read, or exceeds the
  // limit, gives 500.
  if (!std::filesystem::is_regular_file(file, ec)) {
    faults_.Respond(req, res, 404, "not found\n", "text/plain");
    return;
  }
  if (!engine::ReadFileLimited(file, kMaxFileBytes, data, &error)) {
    std::fprintf(stderr, "slimetoy-server: %s\n", error.c_str());
    faults_.Respond(req, res, 500, "cannot read the file\n", "text/plain");
    return;
  }
  faults_.Respond(req, res, 200, std::move(data), contentType);
}
