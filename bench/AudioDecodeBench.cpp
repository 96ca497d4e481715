// Decoding a sound clip: a 60 s stereo Vorbis clip at 44.1 kHz, against a quarter of it
// (15 s) decoded four times in the same run. Decoding in linear time makes both cost the
// same; a decoder that copies its growing buffer per frame would make the long clip
// several times dearer.
//
// Counters: ratio_vs_4x15s is the 60 s decode time / four 15 s decodes (about 1 when
// linear), decoded_mib the 60 s clip's samples in MiB, ms_per_minute the 60 s decode in
// milliseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/util/Log.h"
#include "tests/common/AudioFiles.h"

namespace {

std::vector<float> Tone(double seconds) {
  constexpr int kRate = 44100;
  std::vector<float> out(size_t(seconds * kRate) * 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = float(0.4 * std::sin(2 * M_PI * (i % 2 ? 330.0 : 440.0) * double(i / 2) / kRate));
  return out;
}

template <class F>
double SecondsFor(F&& run) {
  auto t0 = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_DecodeOgg(benchmark::State& state) {
  std::string error;
  const std::string minute = testing_support::OggFile("libvorbis", 2, 44100, Tone(60), &error);
  const std::string quarter = testing_support::OggFile("libvorbis", 2, 44100, Tone(15), &error);
  if (minute.empty() || quarter.empty()) {
    state.SkipWithError(("cannot encode the clips: " + error).c_str());
    return;
  }
  engine::AudioClip clip;
  auto decode = [&](const std::string& file) {
    if (!engine::AudioClip::DecodeOgg(file, clip, error)) state.SkipWithError(error.c_str());
  };
  std::vector<double> ratios;
  double minuteSeconds = 0;
  constexpr int kRounds = 5;
  for (int r = 0; r < kRounds; ++r) {
    double whole = SecondsFor([&] { decode(minute); });
    double parts = SecondsFor([&] {
      for (int i = 0; i < 4; ++i) decode(quarter);
    });
    minuteSeconds += whole;
    ratios.push_back(whole / parts);
  }
  std::sort(ratios.begin(), ratios.end());
  for (auto _ : state) {
    decode(minute);
    benchmark::DoNotOptimize(clip.samples.data());
  }
  state.counters["ratio_vs_4x15s"] = ratios[ratios.size() / 2];
  state.counters["ms_per_minute"] = minuteSeconds / kRounds * 1e3;
  state.counters["decoded_mib"] = double(clip.samples.size() * sizeof(float)) / double(1 << 20);
}

BENCHMARK(BM_DecodeOgg)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
