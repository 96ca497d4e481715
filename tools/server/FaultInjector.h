#pragma once
// The failures the server plays, by path prefix (the longest matching prefix wins),
// and the response writer every route answers through so that its faults apply; it
// also counts the requests it answered, by path (counted before the answer is sent).
// Thread-safe: routes answer on the server's worker threads while the control route
// changes the table.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>

#include "tools/server/Fault.h"
#include "tools/server/StopSignal.h"

class FaultInjector {
 public:
  explicit FaultInjector(StopSignal& stop) : stop_(stop) {}

  // Adds `fault`, replacing one with the same path.
  void Set(Fault fault);
  // Removes the fault of exactly `path`; false when there is none.
  bool Remove(const std::string& path);
  void Clear();
  std::vector<Fault> List() const;
  // The fault for a request path, if any.
  std::optional<Fault> Match(const std::string& path) const;

  // Answers `request` with `status` and `body`, or with the fault set for its path.
  void Respond(const httplib::Request& request, httplib::Response& response, int status, std::string body,
               const std::string& contentType);

  // Requests answered so far, by path.
  std::map<std::string, int64_t> Requests() const;
  void ClearRequests();

 private:
  StopSignal& stop_;
  mutable std::mutex mutex_;
  std::vector<Fault> faults_;
  std::map<std::string, int64_t> requests_;
};
