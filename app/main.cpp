// slimetoy: a soft slime to play with.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/AutomationRunner.h"
#include "app/CommandLine.h"
#include "engine/util/Log.h"
#include "engine/resources/Mesh.h"
#include "play/PsoftBody.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "slimetoy: %s\n", message.c_str());
  return 2;
}

// Largest distance of a working vertex from its rest position.
float MaxDisplacement(engine::Engine& e) {
  auto* body = e.world().FindObjectOfType<PsoftBody>();
  if (!body || !body->workingMesh() || !body->restMesh()) return 0;
  const auto& v = body->workingMesh()->vertices;
  const auto& r = body->restMesh()->vertices;
  float m = 0;
  for (size_t i = 0; i < v.size() && i < r.size(); ++i) m = std::max(m, engine::Magnitude(v[i] - r[i]));
  return m;
}

// Without a window: presses the slime, drags across it, lets go and reports.
int RunDemo(AppHost& host, const std::string& slimeName) {
  engine::Engine& e = host.engine();
  AutomationRunner runner(e);
  float cx = e.screenWidth() * 0.5f, cy = e.screenHeight() * 0.5f;
  using P = engine::TouchPhase;
  std::printf("slimetoy: playing with '%s' (no window in this build: a scripted finger plays instead)\n",
              slimeName.c_str());
  runner.TouchFrame({{0, P::Began, {cx, cy}, 1}});
  runner.Frames(30);
  std::printf("  finger held at the centre for 0.5 s: dent %.3f units\n", MaxDisplacement(e));
  for (int i = 1; i <= 30; ++i) runner.TouchFrame({{0, P::Moved, {cx + i * 6.0f, cy + i * 3.0f}, 1}});
  std::printf("  dragged 200 px to the right:        dent %.3f units\n", MaxDisplacement(e));
  runner.TouchFrame({{0, P::Ended, {cx + 180, cy + 90}, 1}});
  runner.Frames(30);
  std::printf("  0.5 s after letting go:             %.3f units\n", MaxDisplacement(e));
  runner.Frames(150);
  std::printf("  3 s after letting go:               %.4f units (back at rest)\n", MaxDisplacement(e));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = ParseCommandLine(args, error);
  if (!options) return Fail(error + "\n\n" + UsageText());
  if (options->help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (!options->headless) engine::Log::SetConsoleLevel(engine::LogLevel::Warning);

  auto host = AppHost::Create(*options, error);
  if (!host) return Fail(error);

  auto slime = options->slimeId.empty() ? host->DefaultSlime(error) : host->FindSlime(options->slimeId, error);
  if (!slime) return Fail(error);
  if (!host->OpenSlime(*slime, error)) return Fail(error);

  if (!options->headless && options->script.empty()) return RunDemo(*host, slime->displayName);

  AutomationRunner runner(host->engine());
  if (!options->script.empty()) {
    if (!runner.LoadScript(options->script, error)) return Fail(error);
  }
  runner.Frames(1);  // the template starts
  if (!runner.Run(error)) return Fail(error);
  if (!options->dump.empty() && !runner.WriteDump(options->dump, error)) return Fail(error);
  host->engine().Quit();
  return 0;
}
