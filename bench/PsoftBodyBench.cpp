// One physics step of the slime soft body on the 51 x 51 play grid: one drag pass per
// touch pair plus the spring step with plain normals, against a straightforward scalar
// version of the same arithmetic timed in the same run; with the component's defaults
// and with a catalog slime's settings. Then the drag pass, the spring pass and the plain
// normals on their own.
//
// Counters: scalar_us is the scalar step in microseconds, ratio_vs_scalar is
// component time / scalar time (below 1 means the component is faster), max_diff the
// largest vertex difference between the two after 100 identical steps.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Mesh.h"
#include "engine/util/Log.h"
#include "play/PsoftBody.h"

using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kSide = 51;
constexpr float kDt = 0.02f;

std::shared_ptr<Mesh> MakeGrid() {
  auto mesh = std::make_shared<Mesh>();
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) {
      mesh->vertices.emplace_back(-5 + 10.0f * c / (kSide - 1), 0, -5 + 10.0f * r / (kSide - 1));
      mesh->uv.emplace_back(float(c) / (kSide - 1), float(r) / (kSide - 1));
    }
  std::vector<int> tris;
  for (int r = 0; r + 1 < kSide; ++r)
    for (int c = 0; c + 1 < kSide; ++c) {
      int i = r * kSide + c;
      tris.insert(tris.end(), {i, i + kSide, i + 1, i + 1, i + kSide, i + kSide + 1});
    }
  mesh->SetTriangles(std::move(tris), 0);
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

struct Touch {
  Vector3 start;
  Vector3 offset;
};

std::vector<Touch> Touches(int pairs) {
  std::vector<Touch> out;
  for (int p = 0; p < pairs; ++p) {
    float a = 0.63f * float(p);
    out.push_back({Vector3(2.5f * std::cos(a), 0.1f, 2.5f * std::sin(a)), Vector3(0.05f * float(p + 1), 0, 0.03f)});
  }
  return out;
}

// The same arithmetic as the component, written the obvious way.
struct ScalarBody {
  float force = 260, springForce = 2, damping = 0.9f, uniformScale = 1, sigma = 1;
  std::vector<Vector3> x, x0, v, normals;
  std::vector<std::vector<int>> submeshes;
  engine::Bounds bounds;

  explicit ScalarBody(const Mesh& mesh)
      : x(mesh.vertices), x0(mesh.vertices), v(mesh.vertices.size(), Vector3(0)), normals(mesh.vertices.size()),
        submeshes(mesh.submeshes) {}

  void Drag(const Vector3& localStart, const Vector3& offset, float dt) {
    Vector3 dir = engine::Normalized(offset);
    for (size_t i = 0; i < x.size(); ++i) {
      Vector3 d = (localStart - x[i]) * uniformScale;
      float sq = d.x * d.x + d.y * d.y + d.z * d.z;
      float g = std::exp(-sq * sq / sigma) / sigma;
      float s = force * g * dt;
      v[i] += Vector3(0, -1, 0) * s;
      v[i] += dir * s;
    }
  }

  void Spring(float dt) {
    for (size_t i = 0; i < x.size(); ++i) {
      v[i] -= (x[i] - x0[i]) * uniformScale * springForce * dt;
      v[i] *= 1 - damping * dt;
      x[i] += v[i] * (dt / uniformScale);
    }
    Vector3 mn = x[0], mx = x[0];
    for (const Vector3& p : x) {
      mn = glm::min(mn, p);
      mx = glm::max(mx, p);
    }
    bounds = engine::Bounds::FromMinMax(mn, mx);
    std::fill(normals.begin(), normals.end(), Vector3(0));
    for (const std::vector<int>& tris : submeshes)
      for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        int a = tris[t], b = tris[t + 1], c = tris[t + 2];
        Vector3 n = glm::cross(x[b] - x[a], x[c] - x[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
      }
    for (Vector3& n : normals) {
      float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
      n = len > 1e-20f ? n / len : Vector3(0);
    }
  }

  void Step(const std::vector<Touch>& touches, float dt) {
    for (const Touch& t : touches) Drag(t.start, t.offset, dt);  // the object sits at the origin
    Spring(dt);
  }
};

// One engine for the whole run; every benchmark gets a fresh slime object.
struct Scene {
  std::filesystem::path dataDir;
  std::unique_ptr<engine::Engine> engine;

  Scene() {
    char pattern[] = "/tmp/slimetoy-bench-XXXXXX";
    if (const char* made = mkdtemp(pattern)) dataDir = made;
    engine::EngineOptions options;
    options.persistentDataPath = dataDir;
    engine = std::make_unique<engine::Engine>(options);
  }
  ~Scene() {
    engine.reset();
    std::error_code ec;
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
  }

  PsoftBody* NewSlime() {
    engine::GameObject* slime = engine::GameObject::Create("Slime");
    slime->AddComponent<engine::MeshFilter>()->sharedMesh = MakeGrid();
    slime->AddComponent<engine::MeshRenderer>();
    auto* body = slime->AddComponent<PsoftBody>();
    engine->Frame(kDt);  // runs Start
    engine->time().deltaTime = kDt;
    return body;
  }
  void Drop(PsoftBody* body) {
    engine->world().Destroy(body->gameObject());
    engine->Frame(kDt);
  }
};

void Step(PsoftBody& body, const std::vector<Touch>& touches) {
  for (const Touch& t : touches) body.AddDeformingForce(t.start, t.offset);
  body.UpdateVertexOnce();
}

Scene* g_scene = nullptr;

template <class F>
double SecondsFor(int steps, F&& step) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The six per-slime settings of the component and the scalar version.
struct Physics {
  float force, springForce, damping, uniformScale, sigma;
};
constexpr Physics kDefaults{260, 2, 0.9f, 1, 1};
// A catalog slime: none of the settings is a power of two.
constexpr Physics kCatalogSlime{100, 14, 6.8f, 0.97f, 1.2f};

void RunStep(benchmark::State& state, const Physics& physics) {
  PsoftBody* body = g_scene->NewSlime();
  if (!body->prepared()) {
    state.SkipWithError("the soft body did not start");
    return;
  }
  const std::vector<Touch> touches = Touches(int(state.range(0)));
  ScalarBody scalar(*body->restMesh());
  body->force = scalar.force = physics.force;
  body->springForce = scalar.springForce = physics.springForce;
  body->damping = scalar.damping = physics.damping;
  body->uniformScale = scalar.uniformScale = physics.uniformScale;
  body->sigma = scalar.sigma = physics.sigma;

  // Same input, same steps: the two must agree up to float rounding.
  for (int i = 0; i < 100; ++i) {
    Step(*body, touches);
    scalar.Step(touches, kDt);
  }
  float maxDiff = 0;
  const std::vector<Vector3>& ours = body->workingMesh()->vertices;
  for (size_t i = 0; i < ours.size(); ++i) maxDiff = std::max(maxDiff, glm::length(ours[i] - scalar.x[i]));

  // Interleaved rounds; the median ratio is robust against a noisy round.
  std::vector<double> ratios;
  double scalarSeconds = 0;
  constexpr int kRounds = 7, kSteps = 60;
  for (int r = 0; r < kRounds; ++r) {
    double s = SecondsFor(kSteps, [&] { scalar.Step(touches, kDt); });
    double o = SecondsFor(kSteps, [&] { Step(*body, touches); });
    scalarSeconds += s;
    ratios.push_back(o / s);
  }
  std::sort(ratios.begin(), ratios.end());

  for (auto _ : state) {
    Step(*body, touches);
    benchmark::DoNotOptimize(body->workingMesh()->vertices.data());
    benchmark::ClobberMemory();
  }
  state.counters["ratio_vs_scalar"] = ratios[ratios.size() / 2];
  state.counters["scalar_us"] = scalarSeconds / (kRounds * kSteps) * 1e6;
  state.counters["max_diff"] = maxDiff;
  state.counters["vertices"] = double(body->velocities().size());
  g_scene->Drop(body);
}

void BM_PsoftBodyStep(benchmark::State& state) { RunStep(state, kDefaults); }
void BM_PsoftBodyStepCatalogSlime(benchmark::State& state) { RunStep(state, kCatalogSlime); }

void BM_ScalarReferenceStep(benchmark::State& state) {
  const std::vector<Touch> touches = Touches(int(state.range(0)));
  ScalarBody scalar(*MakeGrid());
  for (auto _ : state) {
    scalar.Step(touches, kDt);
    benchmark::DoNotOptimize(scalar.x.data());
    benchmark::ClobberMemory();
  }
}

// The parts of one step on their own, over the same grid: one drag pass for the first
// touch of Touches(), the spring pass alone, and the plain normals of a dented mesh.
void BM_DragPass(benchmark::State& state) {
  std::shared_ptr<Mesh> mesh = MakeGrid();
  std::vector<Vector3> v(mesh->vertices.size(), Vector3(0));
  const Touch touch = Touches(1)[0];
  const Vector3 dir = engine::Normalized(touch.offset);
  for (auto _ : state) {
    PsoftBody::AddDragVelocities(mesh->vertices.data(), v.data(), v.size(), touch.start, dir, 260, 1, 1, kDt);
    benchmark::DoNotOptimize(v.data());
    benchmark::ClobberMemory();
    // Keep the velocities small and normal however long the run is.
    if (v[kSide * 25 + 37].y < -1e6f) std::fill(v.begin(), v.end(), Vector3(0));
  }
}

void BM_SpringPass(benchmark::State& state) {
  std::shared_ptr<Mesh> mesh = MakeGrid();
  std::vector<Vector3> x = mesh->vertices, v(x.size(), Vector3(0.01f, -0.02f, 0.03f));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        PsoftBody::SpringVertices(x.data(), mesh->vertices.data(), v.data(), x.size(), 2, 0.9f, 1, kDt));
    benchmark::ClobberMemory();
  }
}

void BM_PlainNormals(benchmark::State& state) {
  std::shared_ptr<Mesh> mesh = MakeGrid();
  for (size_t i = 0; i < mesh->vertices.size(); ++i) mesh->vertices[i].y = -0.01f * float(i % 7);
  for (auto _ : state) {
    mesh->RecalculateNormals();
    benchmark::DoNotOptimize(mesh->normals.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_PsoftBodyStep)->Arg(0)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScalarReferenceStep)->Arg(0)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PsoftBodyStepCatalogSlime)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpringPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainNormals)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  Scene scene;
  g_scene = &scene;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_scene = nullptr;
  return 0;
}
