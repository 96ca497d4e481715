/*
 * Runs the app through a shell pipe, draining its output before waiting for the exit status.
 */
#include "tests/common/AppRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

namespace testing_support {

AppRun RunApp(const std::string& args) {
  std::string cmd = (std::filesystem::path(SLIMETOY_BINARY_DIR) / "app" / "slimetoy").string() + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {-1, "cannot run " + cmd};
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  // WEXITSTATUS has meaning only after a normal exit; other endings give -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace testing_support
