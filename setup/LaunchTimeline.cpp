/*
 * Collects launch signals in the order they are recorded, stamping each with both clocks.
 */
#include "setup/LaunchTimeline.h"

#include <chrono>

#include "engine/core/Engine.h"

namespace LaunchTimeline {
namespace {

constexpr size_t kMaxSignals = 1000;

std::vector<Signal>& All() {
  static std::vector<Signal> signals;
  return signals;
}

}  // namespace

void Record(const std::string& name, const std::string& detail) {
  std::vector<Signal>& all = All();
  if (all.size() >= kMaxSignals) return;
  engine::Engine* e = engine::Engine::TryGet();
  using namespace std::chrono;
  int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  all.push_back({name, e ? e->time().realtime : 0.0, ms, detail});
}

const std::vector<Signal>& Signals() { return All(); }

// The pointer leads into the vector, so a later Record may move the entries and leave it dangling;
// use it before recording again.
const Signal* Find(const std::string& name) {
  for (const Signal& s : All())
    if (s.name == name) return &s;
  return nullptr;
}

void ResetForTesting() { All().clear(); }

}  // namespace LaunchTimeline
