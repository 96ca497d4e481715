/*
 * Connects the collector's HTTP routes to the payload check and the store. A posted batch first
 * meets the fault injector, then CollectorPayload, then the store, and each outcome is handed to
 * AddRequest before the answer goes out through the fault injector. The read route queries the
 * store and answers directly. The handlers keep a pointer to this object, so it must outlive the
 * server's use of them.
 */
#include "tools/server/CollectorRoutes.h"

#include <charconv>

#include "tools/server/CollectorPayload.h"

namespace {

using nlohmann::json;

std::string RegexEscape(const std::string& s) {
  static const std::string special = R"(\^$.|?*+()[]{})";
  std::string out;
  for (char c : s) {
    // The server reads route patterns as regular expressions; unescaped, a '.' in the configured
    // prefix would match any character.
    if (special.find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// Whether the fault leaves the client with a failed request.
bool FailsTheRequest(const Fault& f) {
  switch (f.mode) {
    // A set status of 204 does not fail the request, so the batch is still read and stored; 503
    // does.
    case FaultMode::Status: return f.status < 200 || f.status > 299;
    case FaultMode::Truncate:
    case FaultMode::Stall:
    case FaultMode::Oversize:
    case FaultMode::Drip:
    case FaultMode::Redirect: return true;
    case FaultMode::Slow:
    case FaultMode::Empty:
    case FaultMode::Corrupt: return false;
  }
  return true;
}

}  // namespace

void CollectorRoutes::Register(httplib::Server& server) {
  for (const char* route : {"/v2/in-app-liquidate", "/v2/in-app-behavior", "/v2/in-app-ad"}) {
    // The prefix ends in '/', so the route's own slash is dropped: "/collect/" gives
    // "/collect/v2/in-app-ad". The store gets the route without the prefix.
    std::string path = config_.prefix + std::string(route).substr(1);
    std::string name = route;
    server.Post(RegexEscape(path),
                [this, name](const httplib::Request& req, httplib::Response& res) { Receive(name, req, res); });
  }
  server.Get(RegexEscape(config_.prefix + "received"),
             [this](const httplib::Request& req, httplib::Response& res) { List(req, res); });
}

void CollectorRoutes::Receive(const std::string& route, const httplib::Request& req, httplib::Response& res) {
  if (auto fault = faults_.Match(req.path); fault && FailsTheRequest(*fault)) {
    // 0 is logged for faults that are not a plain status.
    int status = fault->mode == FaultMode::Status ? fault->status : 0;
    store_.AddRequest(route, status, std::string("fault ") + FaultModeName(fault->mode));
    faults_.Respond(req, res, 200, "{\"status\": 0, \"msg\": \"ok\"}", "application/json");
    return;
  }
  std::string reason;
  // ChannelOf is dereferenced unchecked, which holds only while Register's routes are among those
  // it knows.
  auto batch = CollectorPayload::Read(*CollectorPayload::ChannelOf(route), req.body, config_.key, reason);
  if (!batch) {
    store_.AddRequest(route, 400, reason);
    faults_.Respond(req, res, 400, json{{"status", 400}, {"msg", reason}}.dump(), "application/json");
    return;
  }
  int64_t id = store_.AddBatch(route, batch->session, batch->time, batch->records, batch->text);
  if (id == 0) {
    store_.AddRequest(route, 500, "the batch could not be stored");
    faults_.Respond(req, res, 500, json{{"status", 500}, {"msg", "the batch could not be stored"}}.dump(),
                    "application/json");
    return;
  }
  store_.AddRequest(route, 200, "batch " + std::to_string(id) + ", " + std::to_string(batch->records) + " records");
  faults_.Respond(req, res, 200, "{\"status\": 0, \"msg\": \"ok\"}", "application/json");
}

void CollectorRoutes::List(const httplib::Request& req, httplib::Response& res) {
  std::optional<std::string> route;
  if (req.has_param("route")) route = req.get_param_value("route");
  int64_t after = 0;
  if (req.has_param("after")) {
    std::string text = req.get_param_value("after");
    auto r = std::from_chars(text.data(), text.data() + text.size(), after);
    // The whole text must be a number that fits: "12x" stops before the x and is refused, as is an
    // overflowing value.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
      res.status = 400;
      res.set_content(json{{"error", "after wants a whole number"}}.dump() + "\n", "application/json");
      return;
    }
  }
  res.status = 200;
  res.set_content(store_.List(route, after).dump(1) + "\n", "application/json");
}
