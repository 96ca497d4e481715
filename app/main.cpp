// slimetoy: a soft slime to play with.

#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/WindowApp.h"
#include "engine/util/Log.h"

int main(int argc, char** argv) {
  // Skips argv[0], the program name.
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = ParseCommandLine(args, error);
  if (!options) {
    std::fprintf(stderr, "slimetoy: %s\n\n%s", error.c_str(), UsageText().c_str());
    // The same exit code that WindowApp's Fail returns.
    return 2;
  }
  if (options->help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  // Headless is tested first, so it wins when both script modes are given.
  if (options->headless) return RunHeadless(*options);
  if (options->offscreen) return RunOffscreen(*options);
  // Only the windowed run changes the console log level; script runs leave it alone.
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  return RunWindow(*options);
}
