#pragma once
// The built app binary run to its end, for tests that drive it from outside.

#include <string>

namespace testing_support {

struct AppRun {
  int exitCode;        // -1 when it did not exit normally
  std::string output;  // stdout and stderr together
};

// Runs "<build>/app/slimetoy <args>" through the shell (`args` is shell text) and waits
// for it to end. Without --server or --config the run is pointed at a closed port, so
// that no test talks to a server it did not start.
AppRun RunApp(const std::string& args);

}  // namespace testing_support
