// A behavior batch of 1,000 records on its way to the collector: written as JSON with
// its records trimmed of their empty fields, AES-128-ECB encrypted and Base64-encoded
// into the request body, as the channel's controller and sender do it, against plain
// AES-128-ECB + Base64 of the same (trimmed) bytes timed in the same run.
//
// Counters: raw_us is the reference in microseconds, ratio_vs_raw is pipeline time /
// reference time, bytes the size of the trimmed batch.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "analytics/PavoEventApiModels.h"
#include "analytics/PavoEventBatchedEventsModel.h"
#include "analytics/PavoEventModel.h"
#include "analytics/PavoEventTrimming.h"
#include "analytics/PavoEventsChannelSender.h"
#include "analytics/SimpleEncryption.h"
#include "engine/crypto/Crypto.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"

namespace {

using namespace PavoEventSystem;
using Batch = PavoEventBatchedEventsModel<PavoBehaviorEventModel>;

Batch ThousandRecords() {
  Batch b;
  b.bundle_id = "com.tarvo.slimetoy";
  b.app_name = "slimetoy";
  b.platform = "android";
  b.app_version = "1.0.0";
  b.os_version = "Linux 6.1.0-18-amd64";
  b.customer_user_id = "com.tarvo.slimetoy_1704164645678_qwertyui";
  b.session = b.customer_user_id + "_1704164645";
  b.init_time = "2024-01-02T03:04:05.678Z";
  b.time = "2024-01-02T03:14:05.678Z";
  b.wifi = true;
  b.device_type = "x86_64";
  b.android_id = "941488937c7177934bf28ad8ca5421bc";
  b.gaid = "71bf8e8b-28c0-4133-ab97-6210037db6d6";
  static const char* names[] = {"tap_slime", "open_home", "start_play_slime", "wheel_turn", "panel_slider", "pop"};
  for (int i = 0; i < 1000; ++i) {
    PavoBehaviorEventModel r;
    r.event_name = names[i % 6];
    r.time = "2024-01-02T03:" + std::to_string(10 + i / 60 % 50) + ":" + std::to_string(10 + i % 50) + ".123Z";
    r.custom_local_event_id = i + 1;
    r.milisecs_in_session = i % 10 == 0 ? 0 : 1000 + 37 * int64_t(i);  // every tenth is trimmed
    b.events.push_back(std::move(r));
  }
  return b;
}

// As a send of the behavior channel does it: the controller writes the batch with its
// records trimmed into its room, the sender encrypts it, the request writes its body.
struct Pipeline {
  std::string operator()(const Batch& batch) {
    batch.WriteJson(json, sender.TrimsRecords());
    PavoBehaviorEventInput input;
    input.data = std::move(*sender.EncryptedData(json, true));
    return std::move(input).ToJson();
  }
  std::string json;
  PavoBehaviorEventsSender sender;
};

std::string Raw(const std::string& bytes, const std::string& key) {
  return engine::crypto::Base64Encode(*engine::crypto::AesEcbEncrypt(key, bytes));
}

template <class F>
double SecondsFor(int runs, F&& run) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) benchmark::DoNotOptimize(run());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_BehaviorBatchToWire(benchmark::State& state) {
  const Batch batch = ThousandRecords();
  const std::string key = engine::Settings::Defaults()["collector.key"].get<std::string>();
  const std::string trimmed = *PavoEventTrimming::TrimBehaviorEvents(batch.ToJson());
  Pipeline toWire;
  auto pipeline = [&] { return toWire(batch); };
  auto raw = [&] { return Raw(trimmed, key); };
  if (toWire(batch).find(Raw(trimmed, key)) == std::string::npos) {
    state.SkipWithError("the pipeline's ciphertext differs from the reference");
    return;
  }

  // Interleaved rounds; the median ratio is robust against a noisy round.
  std::vector<double> ratios;
  double rawSeconds = 0;
  constexpr int kRounds = 9, kRuns = 50;
  for (int r = 0; r < kRounds; ++r) {
    double s = SecondsFor(kRuns, raw);
    double o = SecondsFor(kRuns, pipeline);
    rawSeconds += s;
    ratios.push_back(o / s);
  }
  std::sort(ratios.begin(), ratios.end());

  for (auto _ : state) benchmark::DoNotOptimize(toWire(batch));
  state.counters["ratio_vs_raw"] = ratios[ratios.size() / 2];
  state.counters["raw_us"] = rawSeconds / (kRounds * kRuns) * 1e6;
  state.counters["bytes"] = double(trimmed.size());
}

void BM_RawAesBase64(benchmark::State& state) {
  const std::string key = engine::Settings::Defaults()["collector.key"].get<std::string>();
  const std::string trimmed = *PavoEventTrimming::TrimBehaviorEvents(ThousandRecords().ToJson());
  for (auto _ : state) benchmark::DoNotOptimize(Raw(trimmed, key));
}

BENCHMARK(BM_BehaviorBatchToWire)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawAesBase64)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
