/*
 * Lets a client list, set and clear the injector's faults and its request counts over HTTP, as
 * JSON. The handlers answer through Reply and not through FaultInjector::Respond, so a fault on
 * "/" cannot cut off the route that removes it, and control requests do not show up in the counts.
 * They hold no state of their own: the injector does the locking.
 */
#include "tools/server/ControlRoutes.h"

#include <vector>

#include "engine/util/JsonParse.h"

namespace {

using nlohmann::json;

constexpr size_t kMaxControlBody = 64 * 1024;

void Reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump() + "\n", "application/json");
}

}  // namespace

void ControlRoutes::Register(httplib::Server& server) {
  server.Get("/control/faults", [this](const httplib::Request&, httplib::Response& res) {
    json list = json::array();
    for (const Fault& f : faults_.List()) list.push_back(f.ToJson());
    Reply(res, 200, list);
  });

  server.Post("/control/faults", [this](const httplib::Request& req, httplib::Response& res) {
    if (req.body.size() > kMaxControlBody) return Reply(res, 413, {{"error", "body too large"}});
    std::optional<json> j = engine::ParseJson(req.body);
    if (!j) return Reply(res, 400, {{"error", "body is not valid JSON"}});
    // A single object is wrapped in an array so that both forms share the loop below; an empty
    // array sets nothing and answers [].
    json items = j->is_array() ? *j : json::array({*j});
    std::vector<Fault> parsed;
    for (const json& item : items) {
      std::string error;
      auto f = Fault::FromJson(item, error);
      if (!f) return Reply(res, 400, {{"error", error}});
      parsed.push_back(std::move(*f));
    }
    // All or nothing: a bad entry leaves the table as it was.
    json set = json::array();
    for (Fault& f : parsed) {
      // Written out before the move empties f. The reply thus shows the values in force, defaults
      // included.
      set.push_back(f.ToJson());
      faults_.Set(std::move(f));
    }
    Reply(res, 200, set);
  });

  server.Get("/control/requests", [this](const httplib::Request&, httplib::Response& res) {
    json counts = json::object();
    for (const auto& [path, n] : faults_.Requests()) counts[path] = n;
    Reply(res, 200, counts);
  });

  server.Delete("/control/requests", [this](const httplib::Request&, httplib::Response& res) {
    faults_.ClearRequests();
    Reply(res, 200, {{"cleared", true}});
  });

  server.Delete("/control/faults", [this](const httplib::Request& req, httplib::Response& res) {
    if (req.has_param("path")) {
      // Only an exact path counts here, unlike the prefix match used for requests; an unknown path
      // gives 404.
      bool removed = faults_.Remove(req.get_param_value("path"));
      return Reply(res, removed ? 200 : 404, {{"removed", removed}});
    }
    faults_.Clear();
    Reply(res, 200, {{"cleared", true}});
  });
}
