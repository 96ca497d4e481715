// Plain normal recomputation of the slime mesh (51 x 51 vertices, 5000 triangles, loaded
// from the assets folder and dented so that the normals vary), against a straightforward
// scalar loop timed in the same run.
//
// Cases: Mesh is Mesh::RecalculateNormals (topology prepared once), Raw is
// ComputePlainNormals (no prepared topology), each on the slime's own triangle order and
// on the same triangles shuffled, which no longer forms a recognisable grid.
//
// Counters: scalar_us is the scalar loop in microseconds, ratio_vs_scalar is
// component time / scalar time (below 1 means the component is faster), max_diff the
// largest difference of a normal component between the two.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/resources/Mesh.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"

using engine::Mesh;
using engine::Vector3;

namespace {

// The obvious version: scatter-add every face normal, then normalise.
void ScalarNormals(const std::vector<Vector3>& v, const std::vector<std::vector<int>>& submeshes,
                   std::vector<Vector3>& out) {
  const size_t n = v.size();
  out.assign(n, Vector3(0));
  for (const std::vector<int>& tris : submeshes)
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      unsigned a = unsigned(tris[t]), b = unsigned(tris[t + 1]), c = unsigned(tris[t + 2]);
      if (a >= n || b >= n || c >= n) continue;
      Vector3 e1 = v[b] - v[a], e2 = v[c] - v[a];
      Vector3 fn(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
      out[a] += fn;
      out[b] += fn;
      out[c] += fn;
    }
  for (Vector3& s : out) {
    float len = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    s = len > 1e-20f ? s / len : Vector3(0);
  }
}

std::shared_ptr<Mesh> g_slime;

// The slime with two dents, so no two neighbouring normals are equal.
std::shared_ptr<Mesh> DentedSlime(bool shuffled) {
  auto mesh = g_slime->Clone();
  for (Vector3& p : mesh->vertices) {
    p.y -= 0.8f * std::exp(-((p.x - 1) * (p.x - 1) + (p.z + 0.5f) * (p.z + 0.5f)));
    p.y += 0.3f * std::exp(-0.5f * ((p.x + 2) * (p.x + 2) + (p.z - 2) * (p.z - 2)));
  }
  if (shuffled) {
    std::vector<int> tris = mesh->triangles();
    std::vector<size_t> order(tris.size() / 3);
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::vector<int> mixed;
    for (size_t t : order) mixed.insert(mixed.end(), tris.begin() + long(3 * t), tris.begin() + long(3 * t + 3));
    mesh->submeshes.clear();
    mesh->SetTriangles(std::move(mixed), 0);
  }
  return mesh;
}

template <class F>
double SecondsFor(int runs, F&& run) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

enum class Path { Mesh, Raw };

void BM_Normals(benchmark::State& state, Path path, bool shuffled) {
  if (!g_slime) {
    state.SkipWithError("the slime mesh did not load");
    return;
  }
  std::shared_ptr<Mesh> mesh = DentedSlime(shuffled);
  std::vector<Vector3> reference, raw(mesh->vertices.size());
  auto run = [&] {
    if (path == Path::Mesh)
      mesh->RecalculateNormals();
    else
      engine::ComputePlainNormals(mesh->vertices.data(), mesh->vertices.size(), mesh->submeshes, raw.data());
  };
  auto scalar = [&] { ScalarNormals(mesh->vertices, mesh->submeshes, reference); };

  run();
  scalar();
  const std::vector<Vector3>& ours = path == Path::Mesh ? mesh->normals : raw;
  float maxDiff = 0;
  for (size_t i = 0; i < ours.size(); ++i)
    for (int k = 0; k < 3; ++k) maxDiff = std::max(maxDiff, std::fabs(ours[i][k] - reference[i][k]));

  // Interleaved rounds; the median ratio is robust against a noisy round.
  std::vector<double> ratios;
  double scalarSeconds = 0;
  constexpr int kRounds = 7, kRuns = 100;
  for (int r = 0; r < kRounds; ++r) {
    double s = SecondsFor(kRuns, scalar);
    double o = SecondsFor(kRuns, run);
    scalarSeconds += s;
    ratios.push_back(o / s);
  }
  std::sort(ratios.begin(), ratios.end());

  for (auto _ : state) {
    run();
    benchmark::DoNotOptimize(ours.data());
    benchmark::ClobberMemory();
  }
  state.counters["ratio_vs_scalar"] = ratios[ratios.size() / 2];
  state.counters["scalar_us"] = scalarSeconds / (kRounds * kRuns) * 1e6;
  state.counters["max_diff"] = maxDiff;
  state.counters["vertices"] = double(mesh->vertices.size());
}

void BM_ScalarReferenceNormals(benchmark::State& state) {
  if (!g_slime) {
    state.SkipWithError("the slime mesh did not load");
    return;
  }
  std::shared_ptr<Mesh> mesh = DentedSlime(false);
  std::vector<Vector3> out;
  for (auto _ : state) {
    ScalarNormals(mesh->vertices, mesh->submeshes, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(BM_Normals, Mesh, Path::Mesh, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Normals, Raw, Path::Raw, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Normals, MeshShuffled, Path::Mesh, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Normals, RawShuffled, Path::Raw, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScalarReferenceNormals)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  {
    engine::Resources resources(SLIMETOY_ASSETS_DIR);
    g_slime = resources.Load<Mesh>("Meshes/slime");
    if (!g_slime) engine::Log::Error(std::string("NormalsBench: no Meshes/slime under ") + SLIMETOY_ASSETS_DIR);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_slime.reset();
  return 0;
}
