// CPU time of one frame of the play scene (frame callbacks, physics steps, render
// submission to the headless renderer), with 0 and 2 fingers on the slime, as a share
// (budget_percent) of the 16.7 ms frame budget.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "app/AppHost.h"
#include "engine/render/NullRenderer.h"
#include "engine/util/Log.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;

void BM_PlaySceneFrame(benchmark::State& state) {
  const int fingers = int(state.range(0));
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  char dir[] = "/tmp/slimetoy-bench-XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  AppOptions options;
  options.headless = true;
  options.dataDir = dir;
  options.assetsDir = SLIMETOY_BENCH_ASSETS;
  options.width = 750;
  options.height = 1334;
  std::string error;
  auto host = AppHost::Create(options, error);
  auto slime = host ? host->FindSlime("galaxy_glitter", error) : std::nullopt;
  if (!host || !slime || !host->OpenSlime(*slime, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Engine& e = host->engine();
  engine::NullRenderer renderer;
  e.renderHook = [&] { renderer.Render(e.world(), e.screenWidth(), e.screenHeight()); };
  e.Frame(1.0 / 60);

  // Fingers circle around two points of the sheet, so every frame has moving pairs.
  std::vector<engine::Touch> touches(fingers);
  long long frame = 0;
  auto place = [&](bool first) {
    for (int f = 0; f < fingers; ++f) {
      float a = float(frame) * 0.08f + f * 3.1f;
      engine::Vector2 c(f == 0 ? 300.f : 450.f, f == 0 ? 600.f : 760.f);
      engine::Vector2 p = c + engine::Vector2(std::cos(a), std::sin(a)) * 60.0f;
      touches[f].deltaPosition = first ? engine::Vector2(0) : p - touches[f].position;
      touches[f].position = p;
      touches[f].fingerId = f;
      touches[f].phase = first ? engine::TouchPhase::Began : engine::TouchPhase::Moved;
    }
    e.input().SetTouches(touches);
  };
  if (fingers) {
    place(true);
    e.Frame(1.0 / 60);
  }
  long long stepsBefore = e.time().fixedStepCount;
  timespec cpu0{}, cpu1{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
  for (auto _ : state) {
    ++frame;
    if (fingers) place(false);
    e.Frame(1.0 / 60);
  }
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
  double frames = double(state.iterations());
  double cpuMs = ((cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6) / frames;
  state.counters["cpu_ms_per_frame"] = cpuMs;
  state.counters["physics_steps_per_frame"] = double(e.time().fixedStepCount - stepsBefore) / frames;
  state.counters["draw_calls"] = renderer.lastFrameStats().drawCalls;
  // Share of the 16.7 ms frame budget, in percent.
  state.counters["budget_percent"] = cpuMs / kBudgetMs * 100;
  e.renderHook = nullptr;
  host.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PlaySceneFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
