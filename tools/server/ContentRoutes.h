#pragma once
// The content part of the test server: the catalog JSON, slime packages and preview
// pictures, each answered through the fault injector.
//   <catalog path>                     the catalog file; loopback URLs in it that point
//                                      under the content prefix are rewritten to this
//                                      server's own origin, so a server on a free port
//                                      still hands out working links
//   <prefix>packages/<metaId>.zip      <content dir>/packages/<metaId>.zip
//   <prefix>previews/<metaId>.png      <content dir>/previews/<metaId>.png

#include <filesystem>
#include <string>

#include <httplib.h>

#include "tools/server/FaultInjector.h"

struct ContentConfig {
  std::filesystem::path contentDir;
  std::filesystem::path catalogFile;
  std::string prefix = "/content/";                     // path part of "content.base_url"
  std::string catalogPath = "/content/resource_v2.json";  // path part of "catalog.url"
};

class ContentRoutes {
 public:
  ContentRoutes(ContentConfig config, FaultInjector& faults) : config_(std::move(config)), faults_(faults) {}

  // `origin` is "http://127.0.0.1:PORT"; set before the server starts listening.
  void SetOrigin(std::string origin) { origin_ = std::move(origin); }
  void Register(httplib::Server& server);

  // The catalog text with loopback content URLs moved to `origin`; the text itself when
  // it is not JSON (a broken catalog is served as it is).
  static std::string RewriteCatalog(const std::string& text, const std::string& prefix, const std::string& origin);

 private:
  void ServeCatalog(const httplib::Request& req, httplib::Response& res);
  void ServeContent(const httplib::Request& req, httplib::Response& res);
  void ServeFile(const httplib::Request& req, httplib::Response& res, const std::filesystem::path& file,
                 const std::string& contentType);

  ContentConfig config_;
  FaultInjector& faults_;
  std::string origin_;
};
