#pragma once
// Run-time control of the test server's faults:
//   GET    /control/faults            the faults set, as a JSON array
//   POST   /control/faults            body: one fault object or an array of them
//   DELETE /control/faults            clears every fault
//   DELETE /control/faults?path=P     clears the fault of exactly P
//   GET    /control/requests          requests answered so far: {"/path": count, ...}
//   DELETE /control/requests          forgets the counts

#include <httplib.h>

#include "tools/server/FaultInjector.h"

class ControlRoutes {
 public:
  explicit ControlRoutes(FaultInjector& faults) : faults_(faults) {}
  void Register(httplib::Server& server);

 private:
  FaultInjector& faults_;
};
