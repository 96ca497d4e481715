#include "tests/common/AppRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

namespace testing_support {

AppRun RunApp(const std::string& args) {
  std::string all = args;
  // A run that names no server must not reach one a developer happens to run on the
  // default port: port 9 on loopback refuses at once.
  if (all.find("--server") == std::string::npos && all.find("--config") == std::string::npos)
    all += " --server http://127.0.0.1:9";
  std::string cmd = (std::filesystem::path(SLIMETOY_BINARY_DIR) / "app" / "slimetoy").string() + " " + all + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {-1, "cannot run " + cmd};
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace testing_support
