#pragma once
// The event collector stand-in, under the path of the setting "collector.host":
//   POST <prefix>v2/in-app-liquidate   monetization batches
//   POST <prefix>v2/in-app-behavior    behavior batches
//   POST <prefix>v2/in-app-ad          ad-SDK-internal batches
//        each {"data": Base64 of the AES-encrypted batch}: a batch that reads and checks
//        (CollectorPayload) is stored and answered {"status": 0, "msg": "ok"}; anything
//        else is answered 400 {"status": 400, "msg": reason} and not stored
//   GET  <prefix>received[?route=/v2/in-app-ad][&after=ID]
//        what arrived, read-only: the stored batches and every request answered
// Faults set for these paths (see Fault.h) play instead of the answer; a request met by
// a fault that fails it (a status outside 200-299, truncate, stall, oversize) stores
// nothing, as a collector that is down would.

#include <memory>
#include <string>

#include <httplib.h>

#include "tools/server/CollectorStore.h"
#include "tools/server/FaultInjector.h"

struct CollectorConfig {
  std::string prefix = "/collect/";  // path of "collector.host", ending in '/'
  std::string key;                   // "collector.key", 16 ASCII characters
};

class CollectorRoutes {
 public:
  CollectorRoutes(CollectorConfig config, CollectorStore& store, FaultInjector& faults)
      : config_(std::move(config)), store_(store), faults_(faults) {}
  void Register(httplib::Server& server);

 private:
  void Receive(const std::string& route, const httplib::Request& req, httplib::Response& res);
  void List(const httplib::Request& req, httplib::Response& res);

  CollectorConfig config_;
  CollectorStore& store_;
  FaultInjector& faults_;
};
