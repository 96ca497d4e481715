#include "play/PsoftBody.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Mesh.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "play/NormalSolver.h"

using engine::Matrix4x4;
using engine::Mesh;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

static_assert(sizeof(Vector3) == 3 * sizeof(float), "vertex arrays are read as flat float triples");

namespace {

constexpr float kSmoothingAngle = 60.0f;

Vector3 TransformPoint(const Matrix4x4& m, const Vector3& p) { return Vector3(m * Vector4(p, 1.0f)); }

// Drag velocity for vertices [begin, end): the per-vertex form of the falloff.
void DragScalar(const Vector3* x, Vector3* v, size_t begin, size_t end, const Vector3& local, float u, float sigma,
                float force, float dt, const Vector3& dir) {
  for (size_t i = begin; i < end; ++i) {
    Vector3 d = (local - x[i]) * u;
    float g = PsoftBody::gaussian(engine::SqrMagnitude(d), sigma);
    float s = force * g * dt;
    v[i].y -= s;
    v[i] += dir * s;
  }
}

#if defined(__SSE2__)
// Below this exponent e^x is no longer a normal float; the weight is then taken as 0.
constexpr float kExpFloor = -87.33f;

// e^x for x <= 0, within about 2 ulp of std::exp for normal results; 0 below kExpFloor.
inline __m128 ExpNonPositive(__m128 x) {
  const __m128 one = _mm_set1_ps(1.0f);
  __m128 live = _mm_cmpge_ps(x, _mm_set1_ps(kExpFloor));
  x = _mm_max_ps(x, _mm_set1_ps(kExpFloor));
  // n = round(x / ln 2), by floor(x * log2(e) + 0.5).
  __m128 fx = _mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(1.44269504088896341f)), _mm_set1_ps(0.5f));
  __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(fx));
  fx = _mm_sub_ps(t, _mm_and_ps(_mm_cmpgt_ps(t, fx), one));
  // Cody-Waite split of ln 2 keeps the reduced argument accurate.
  x = _mm_sub_ps(x, _mm_mul_ps(fx, _mm_set1_ps(0.693359375f)));
  x = _mm_sub_ps(x, _mm_mul_ps(fx, _mm_set1_ps(-2.12194440e-4f)));
  __m128 z = _mm_mul_ps(x, x);
  __m128 y = _mm_set1_ps(1.9875691500e-4f);
  y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(1.3981999507e-3f));
  y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(8.3334519073e-3f));
  y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(4.1665795894e-2f));
  y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(1.6666665459e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(5.0000001201e-1f));
  y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(y, z), x), one);
  __m128i e = _mm_slli_epi32(_mm_add_epi32(_mm_cvttps_epi32(fx), _mm_set1_epi32(127)), 23);
  return _mm_and_ps(_mm_mul_ps(y, _mm_castsi128_ps(e)), live);
}

// x / sigma for every lane. When sigma is a power of two its reciprocal is exact and
// the product rounds to the same float as the quotient, so the divide can go.
struct SigmaDivisor {
  float sigma;
  float inverse;
  bool exact;
  explicit SigmaDivisor(float s) : sigma(s), inverse(1.0f / s) {
    int e = 0;
    exact = std::isnormal(s) && std::isnormal(inverse) && std::frexp(s, &e) == 0.5f;
  }
};

// Four vertices per round: positions are transposed to x/y/z lanes for the distance,
// velocities are updated in place in their interleaved layout with the same operation
// order as DragScalar. Blocks entirely outside the falloff are skipped.
size_t DragSse(const Vector3* x, Vector3* v, size_t n, const Vector3& local, float u, const SigmaDivisor& sigma,
               float force, float dt, const Vector3& dir) {
  const float* xp = reinterpret_cast<const float*>(x);
  float* vp = reinterpret_cast<float*>(v);
  const __m128 lx = _mm_set1_ps(local.x), ly = _mm_set1_ps(local.y), lz = _mm_set1_ps(local.z);
  const __m128 uu = _mm_set1_ps(u), fd = _mm_set1_ps(force), td = _mm_set1_ps(dt);
  const __m128 sg = _mm_set1_ps(sigma.sigma), inv = _mm_set1_ps(sigma.inverse);
  const bool exact = sigma.exact;
  // -(sq^2)/sigma >= kExpFloor without the division, so blocks out of reach cost no divide.
  const __m128 reach = _mm_set1_ps(-kExpFloor * sigma.sigma);
  const __m128 signBit = _mm_set1_ps(-0.0f);
  // Interleaved lane patterns of the three 4-float chunks of four vertices.
  const __m128 downA = _mm_setr_ps(0, -1, 0, 0), downB = _mm_setr_ps(-1, 0, 0, -1), downC = _mm_setr_ps(0, 0, -1, 0);
  const __m128 dirA = _mm_setr_ps(dir.x, dir.y, dir.z, dir.x);
  const __m128 dirB = _mm_setr_ps(dir.y, dir.z, dir.x, dir.y);
  const __m128 dirC = _mm_setr_ps(dir.z, dir.x, dir.y, dir.z);
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const float* p = xp + 3 * i;
    __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4), c = _mm_loadu_ps(p + 8);
    __m128 bc = _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 1, 3, 2));  // b2 b3 c1 c2
    __m128 ab = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 2, 1));  // a1 a2 b0 b1
    __m128 px = _mm_shuffle_ps(a, bc, _MM_SHUFFLE(2, 0, 3, 0));
    __m128 py = _mm_shuffle_ps(ab, bc, _MM_SHUFFLE(3, 1, 2, 0));
    __m128 pz = _mm_shuffle_ps(ab, _mm_shuffle_ps(b, c, _MM_SHUFFLE(3, 0, 1, 1)), _MM_SHUFFLE(3, 2, 3, 1));
    __m128 dx = _mm_mul_ps(_mm_sub_ps(lx, px), uu);
    __m128 dy = _mm_mul_ps(_mm_sub_ps(ly, py), uu);
    __m128 dz = _mm_mul_ps(_mm_sub_ps(lz, pz), uu);
    __m128 sq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    if (_mm_movemask_ps(_mm_cmple_ps(_mm_mul_ps(sq, sq), reach)) == 0) continue;
    __m128 arg = _mm_mul_ps(_mm_xor_ps(sq, signBit), sq);
    arg = exact ? _mm_mul_ps(arg, inv) : _mm_div_ps(arg, sg);
    __m128 e = ExpNonPositive(arg);
    __m128 g = exact ? _mm_mul_ps(e, inv) : _mm_div_ps(e, sg);
    __m128 s = _mm_mul_ps(_mm_mul_ps(fd, g), td);
    float* q = vp + 3 * i;
    __m128 sa = _mm_shuffle_ps(s, s, _MM_SHUFFLE(1, 0, 0, 0));
    __m128 sb = _mm_shuffle_ps(s, s, _MM_SHUFFLE(2, 2, 1, 1));
    __m128 sc = _mm_shuffle_ps(s, s, _MM_SHUFFLE(3, 3, 3, 2));
    __m128 va = _mm_add_ps(_mm_loadu_ps(q), _mm_mul_ps(sa, downA));
    __m128 vb = _mm_add_ps(_mm_loadu_ps(q + 4), _mm_mul_ps(sb, downB));
    __m128 vc = _mm_add_ps(_mm_loadu_ps(q + 8), _mm_mul_ps(sc, downC));
    _mm_storeu_ps(q, _mm_add_ps(va, _mm_mul_ps(dirA, sa)));
    _mm_storeu_ps(q + 4, _mm_add_ps(vb, _mm_mul_ps(dirB, sb)));
    _mm_storeu_ps(q + 8, _mm_add_ps(vc, _mm_mul_ps(dirC, sc)));
  }
  return i;
}

// Spring step over the flat float array [0, count), count a multiple of 12, with the
// bounds of the written positions: the three vectors of four vertices always hold the
// same components in the same lanes, so each keeps its own running min and max; `lo`
// and `hi` are read and written as four (x, y, z) slots.
void SpringSse(float* __restrict xp, const float* __restrict x0, float* __restrict vp, size_t count, float u,
               float k, float dt, float keep, float step, float* lo, float* hi) {
  const __m128 uu = _mm_set1_ps(u), kk = _mm_set1_ps(k), td = _mm_set1_ps(dt);
  const __m128 kp = _mm_set1_ps(keep), st = _mm_set1_ps(step);
  __m128 mn[3], mx[3];
  for (int c = 0; c < 3; ++c) mn[c] = _mm_loadu_ps(lo + 4 * c), mx[c] = _mm_loadu_ps(hi + 4 * c);
  for (size_t j = 0; j < count; j += 12) {
    for (int c = 0; c < 3; ++c) {
      const size_t at = j + 4 * size_t(c);
      __m128 x = _mm_loadu_ps(xp + at);
      __m128 pull = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_sub_ps(x, _mm_loadu_ps(x0 + at)), uu), kk), td);
      __m128 vel = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(vp + at), pull), kp);
      _mm_storeu_ps(vp + at, vel);
      x = _mm_add_ps(x, _mm_mul_ps(vel, st));
      _mm_storeu_ps(xp + at, x);
      mn[c] = _mm_min_ps(x, mn[c]);
      mx[c] = _mm_max_ps(x, mx[c]);
    }
  }
  for (int c = 0; c < 3; ++c) _mm_storeu_ps(lo + 4 * c, mn[c]), _mm_storeu_ps(hi + 4 * c, mx[c]);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define SLIMETOY_SOFTBODY_AVX2 1

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// ExpNonPositive eight lanes wide, same steps.
__attribute__((target("avx2"))) inline __m256 ExpNonPositive8(__m256 x) {
  const __m256 one = _mm256_set1_ps(1.0f);
  __m256 live = _mm256_cmp_ps(x, _mm256_set1_ps(kExpFloor), _CMP_GE_OQ);
  x = _mm256_max_ps(x, _mm256_set1_ps(kExpFloor));
  __m256 fx = _mm256_add_ps(_mm256_mul_ps(x, _mm256_set1_ps(1.44269504088896341f)), _mm256_set1_ps(0.5f));
  __m256 t = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(fx));
  fx = _mm256_sub_ps(t, _mm256_and_ps(_mm256_cmp_ps(t, fx, _CMP_GT_OQ), one));
  x = _mm256_sub_ps(x, _mm256_mul_ps(fx, _mm256_set1_ps(0.693359375f)));
  x = _mm256_sub_ps(x, _mm256_mul_ps(fx, _mm256_set1_ps(-2.12194440e-4f)));
  __m256 z = _mm256_mul_ps(x, x);
  __m256 y = _mm256_set1_ps(1.9875691500e-4f);
  y = _mm256_add_ps(_mm256_mul_ps(y, x), _mm256_set1_ps(1.3981999507e-3f));
  y = _mm256_add_ps(_mm256_mul_ps(y, x), _mm256_set1_ps(8.3334519073e-3f));
  y = _mm256_add_ps(_mm256_mul_ps(y, x), _mm256_set1_ps(4.1665795894e-2f));
  y = _mm256_add_ps(_mm256_mul_ps(y, x), _mm256_set1_ps(1.6666665459e-1f));
  y = _mm256_add_ps(_mm256_mul_ps(y, x), _mm256_set1_ps(5.0000001201e-1f));
  y = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(y, z), x), one);
  __m256i e = _mm256_slli_epi32(_mm256_add_epi32(_mm256_cvttps_epi32(fx), _mm256_set1_epi32(127)), 23);
  return _mm256_and_ps(_mm256_mul_ps(y, _mm256_castsi256_ps(e)), live);
}

// Vertices 0-3 in the low halves and 4-7 in the high halves of three registers, so the
// four-vertex shuffles of DragSse work on both halves at once.
__attribute__((target("avx2"))) inline __m256 LoadHalves(const float* lo, const float* hi) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(lo)), _mm_loadu_ps(hi), 1);
}

__attribute__((target("avx2"))) inline void StoreHalves(__m256 v, float* lo, float* hi) {
  _mm_storeu_ps(lo, _mm256_castps256_ps128(v));
  _mm_storeu_ps(hi, _mm256_extractf128_ps(v, 1));
}

// DragSse eight vertices per round; the float operations per vertex are the same. Two
// passes: the first finds the blocks within reach without a branch per block (which
// row by row would mispredict at every edge of the falloff), the second runs the
// falloff and the velocity update over just those blocks.
__attribute__((target("avx2"))) size_t DragAvx2(const Vector3* x, Vector3* v, size_t n, const Vector3& local,
                                                float u, const SigmaDivisor& sigma, float force, float dt,
                                                const Vector3& dir) {
  const float* xp = reinterpret_cast<const float*>(x);
  float* vp = reinterpret_cast<float*>(v);
  const size_t blocks = n / 8;
  thread_local std::vector<float> reachSq;    // squared distances, eight per block within reach
  thread_local std::vector<uint32_t> reached;  // first vertex of each such block
  if (reached.size() < blocks + 1) reachSq.resize(8 * (blocks + 1)), reached.resize(blocks + 1);
  float* sqOut = reachSq.data();
  uint32_t* at = reached.data();

  const __m256 lx = _mm256_set1_ps(local.x), ly = _mm256_set1_ps(local.y), lz = _mm256_set1_ps(local.z);
  const __m256 uu = _mm256_set1_ps(u);
  const __m256 reach = _mm256_set1_ps(-kExpFloor * sigma.sigma);
  size_t live = 0;
  for (size_t b = 0; b < blocks; ++b) {
    const float* p = xp + 24 * b;
    __m256 a = LoadHalves(p, p + 12), bb = LoadHalves(p + 4, p + 16), c = LoadHalves(p + 8, p + 20);
    __m256 bc = _mm256_shuffle_ps(bb, c, _MM_SHUFFLE(2, 1, 3, 2));
    __m256 ab = _mm256_shuffle_ps(a, bb, _MM_SHUFFLE(1, 0, 2, 1));
    __m256 px = _mm256_shuffle_ps(a, bc, _MM_SHUFFLE(2, 0, 3, 0));
    __m256 py = _mm256_shuffle_ps(ab, bc, _MM_SHUFFLE(3, 1, 2, 0));
    __m256 pz = _mm256_shuffle_ps(ab, _mm256_shuffle_ps(bb, c, _MM_SHUFFLE(3, 0, 1, 1)), _MM_SHUFFLE(3, 2, 3, 1));
    __m256 dx = _mm256_mul_ps(_mm256_sub_ps(lx, px), uu);
    __m256 dy = _mm256_mul_ps(_mm256_sub_ps(ly, py), uu);
    __m256 dz = _mm256_mul_ps(_mm256_sub_ps(lz, pz), uu);
    __m256 sq = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz));
    _mm256_storeu_ps(sqOut + 8 * live, sq);
    at[live] = uint32_t(8 * b);
    live += _mm256_movemask_ps(_mm256_cmp_ps(_mm256_mul_ps(sq, sq), reach, _CMP_LE_OQ)) != 0;
  }

  const __m256 fd = _mm256_set1_ps(force), td = _mm256_set1_ps(dt);
  const __m256 sg = _mm256_set1_ps(sigma.sigma), inv = _mm256_set1_ps(sigma.inverse);
  const bool exact = sigma.exact;
  const __m256 signBit = _mm256_set1_ps(-0.0f);
  const __m256 downA = _mm256_setr_ps(0, -1, 0, 0, 0, -1, 0, 0);
  const __m256 downB = _mm256_setr_ps(-1, 0, 0, -1, -1, 0, 0, -1);
  const __m256 downC = _mm256_setr_ps(0, 0, -1, 0, 0, 0, -1, 0);
  const __m256 dirA = _mm256_setr_ps(dir.x, dir.y, dir.z, dir.x, dir.x, dir.y, dir.z, dir.x);
  const __m256 dirB = _mm256_setr_ps(dir.y, dir.z, dir.x, dir.y, dir.y, dir.z, dir.x, dir.y);
  const __m256 dirC = _mm256_setr_ps(dir.z, dir.x, dir.y, dir.z, dir.z, dir.x, dir.y, dir.z);
  for (size_t k = 0; k < live; ++k) {
    __m256 sq = _mm256_loadu_ps(sqOut + 8 * k);
    __m256 arg = _mm256_mul_ps(_mm256_xor_ps(sq, signBit), sq);
    arg = exact ? _mm256_mul_ps(arg, inv) : _mm256_div_ps(arg, sg);
    __m256 e = ExpNonPositive8(arg);
    __m256 g = exact ? _mm256_mul_ps(e, inv) : _mm256_div_ps(e, sg);
    __m256 s = _mm256_mul_ps(_mm256_mul_ps(fd, g), td);
    float* q = vp + 3 * size_t(at[k]);
    __m256 sa = _mm256_shuffle_ps(s, s, _MM_SHUFFLE(1, 0, 0, 0));
    __m256 sb = _mm256_shuffle_ps(s, s, _MM_SHUFFLE(2, 2, 1, 1));
    __m256 sc = _mm256_shuffle_ps(s, s, _MM_SHUFFLE(3, 3, 3, 2));
    __m256 va = _mm256_add_ps(LoadHalves(q, q + 12), _mm256_mul_ps(sa, downA));
    __m256 vb = _mm256_add_ps(LoadHalves(q + 4, q + 16), _mm256_mul_ps(sb, downB));
    __m256 vc = _mm256_add_ps(LoadHalves(q + 8, q + 20), _mm256_mul_ps(sc, downC));
    StoreHalves(_mm256_add_ps(va, _mm256_mul_ps(dirA, sa)), q, q + 12);
    StoreHalves(_mm256_add_ps(vb, _mm256_mul_ps(dirB, sb)), q + 4, q + 16);
    StoreHalves(_mm256_add_ps(vc, _mm256_mul_ps(dirC, sc)), q + 8, q + 20);
  }
  return 8 * blocks;
}

// SpringSse over a multiple of 24 floats (eight vertices, three registers); `lo` and `hi`
// hold eight (x, y, z) slots here.
__attribute__((target("avx2"))) void SpringAvx2(float* __restrict xp, const float* __restrict x0,
                                                float* __restrict vp, size_t count, float u, float k, float dt,
                                                float keep, float step, float* lo, float* hi) {
  const __m256 uu = _mm256_set1_ps(u), kk = _mm256_set1_ps(k), td = _mm256_set1_ps(dt);
  const __m256 kp = _mm256_set1_ps(keep), st = _mm256_set1_ps(step);
  __m256 mn[3], mx[3];
  for (int c = 0; c < 3; ++c) mn[c] = _mm256_loadu_ps(lo + 8 * c), mx[c] = _mm256_loadu_ps(hi + 8 * c);
  for (size_t j = 0; j < count; j += 24) {
    for (int c = 0; c < 3; ++c) {
      const size_t at = j + 8 * size_t(c);
      __m256 x = _mm256_loadu_ps(xp + at);
      __m256 pull = _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(x, _mm256_loadu_ps(x0 + at)), uu), kk), td);
      __m256 vel = _mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(vp + at), pull), kp);
      _mm256_storeu_ps(vp + at, vel);
      x = _mm256_add_ps(x, _mm256_mul_ps(vel, st));
      _mm256_storeu_ps(xp + at, x);
      mn[c] = _mm256_min_ps(x, mn[c]);
      mx[c] = _mm256_max_ps(x, mx[c]);
    }
  }
  for (int c = 0; c < 3; ++c) _mm256_storeu_ps(lo + 8 * c, mn[c]), _mm256_storeu_ps(hi + 8 * c, mx[c]);
}
#endif  // AVX2
#endif  // SSE2

}  // namespace

void PsoftBody::Register(engine::ComponentRegistry& registry) {
  registry.Register<PsoftBody>("PsoftBody")
      .Field("force", &PsoftBody::force)
      .Field("forceOffset", &PsoftBody::forceOffset)
      .Field("springForce", &PsoftBody::springForce)
      .Field("damping", &PsoftBody::damping)
      .Field("uniformScale", &PsoftBody::uniformScale)
      .Field("sigma", &PsoftBody::sigma)
      .Field("minSoftVelocity", &PsoftBody::minSoftVelocity)
      .Field("impactScale", &PsoftBody::impactScale)
      .Field("forceMultiplier", &PsoftBody::forceMultiplier)
      .Field("recalculateNormals", &PsoftBody::recalculateNormals)
      .Field("betterRecalculateNormals", &PsoftBody::betterRecalculateNormals)
      .Field("dynamicMeshCollision", &PsoftBody::dynamicMeshCollision)
      .Field("useColliderMass", &PsoftBody::useColliderMass)
      .Field("useColliderScale", &PsoftBody::useColliderScale)
      .Field("useCollisionNormal", &PsoftBody::useCollisionNormal)
      .Field("useCollisionStay", &PsoftBody::useCollisionStay)
      .Field("checkColliderIsThisObject", &PsoftBody::checkColliderIsThisObject);
}

void PsoftBody::Start() {
  if (GetComponent<engine::SkinnedMeshRenderer>()) {
    engine::Log::Error("PsoftBody: Skinned meshes are not supported");
    return;
  }
  engine::MeshFilter* filter = GetComponent<engine::MeshFilter>();
  if (!filter || !filter->sharedMesh) {
    engine::Log::Error("PsoftBody: no mesh to deform on " + gameObject()->path());
    return;
  }
  mF = filter;
  if (dynamicMeshCollision) swapColliders();
  startUpCol = dynamicMeshCollision;
  originalMesh = filter->sharedMesh;
  filter->sharedMesh = originalMesh->Clone();
  vertexVelocities.assign(originalMesh->vertices.size(), Vector3(0));
  vertexAcc.assign(originalMesh->vertices.size(), Vector3(0));
  prepared_ = true;
}

void PsoftBody::swapColliders() {
  engine::World& world = engine::Engine::Get().world();
  for (engine::Collider* c : gameObject()->GetComponents<engine::Collider>()) world.Destroy(c);
  engine::MeshCollider* collider = gameObject()->AddComponent<engine::MeshCollider>();
  collider->SetSharedMesh(mF->sharedMesh);
  mC = collider;
}

engine::Mesh* PsoftBody::workingMesh() const {
  if (!prepared_) return nullptr;
  engine::MeshFilter* filter = mF.get();
  return filter ? filter->sharedMesh.get() : nullptr;
}

engine::MeshCollider* PsoftBody::meshCollider() const { return mC.get(); }

engine::Mesh* PsoftBody::MeshForWrite() const {
  Mesh* mesh = workingMesh();
  // Someone else put a different mesh into the holder: the per-vertex state no longer fits it.
  if (!mesh || mesh->vertices.size() != vertexVelocities.size() ||
      originalMesh->vertices.size() != vertexVelocities.size())
    return nullptr;
  return mesh;
}

void PsoftBody::OnCollisionEnter(const engine::Collision& collision) { PsoftCalculate(collision); }

void PsoftBody::OnCollisionStay(const engine::Collision& collision) {
  if (useCollisionStay) PsoftCalculate(collision);
}

float PsoftBody::gaussian(float x, float var) { return std::exp(-x * x / var) / var; }

void PsoftBody::AddDeformingForce(const Vector3& startPoint, const Vector3& offset) {
  Mesh* mesh = MeshForWrite();
  if (!mesh) return;
  AddDragVelocities(mesh->vertices.data(), vertexVelocities.data(), vertexVelocities.size(),
                    transform()->InverseTransformPoint(startPoint), engine::Normalized(offset), force, uniformScale,
                    sigma, engine::Time::deltaTime());
}

namespace {
// Velocities at the far edge of the falloff decay into the subnormal range, where the
// arithmetic is many times slower; flushing them (and treating such inputs) as zero
// changes nothing above 1.2e-38. Restores the caller's mode on the way out.
class FlushSubnormals {
 public:
#if defined(__SSE2__)
  FlushSubnormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | 0x8040); }  // FTZ | DAZ
  ~FlushSubnormals() { _mm_setcsr(saved_); }

 private:
  unsigned saved_;
#endif
};
}  // namespace

void PsoftBody::AddDragVelocities(const Vector3* x, Vector3* v, size_t n, const Vector3& local, const Vector3& dir,
                                  float force, float uniformScale, float sigma, float dt) {
  FlushSubnormals flush;
  size_t done = 0;
#if defined(__SSE2__)
  const SigmaDivisor divisor(sigma);
#if defined(SLIMETOY_SOFTBODY_AVX2)
  if (HasAvx2())
    done = DragAvx2(x, v, n, local, uniformScale, divisor, force, dt, dir);
  else
#endif
    done = DragSse(x, v, n, local, uniformScale, divisor, force, dt, dir);
#endif
  DragScalar(x, v, done, n, local, uniformScale, sigma, force, dt, dir);
}

void PsoftBody::UpdateVertexOnce() {
  Mesh* mesh = MeshForWrite();
  if (!mesh) return;
  mesh->bounds = SpringVertices(mesh->vertices.data(), originalMesh->vertices.data(), vertexVelocities.data(),
                                vertexVelocities.size(), springForce, damping, uniformScale, engine::Time::deltaTime());
  mesh->MarkChanged();
  mesh->RecalculateNormals();
}

engine::Bounds PsoftBody::SpringVertices(Vector3* positions, const Vector3* rest, Vector3* velocities, size_t n,
                                         float springForce, float damping, float uniformScale, float dt) {
  FlushSubnormals flush;
  const float u = uniformScale, k = springForce;
  const float keep = 1 - damping * dt;
  const float step = dt / uniformScale;
  // Every operation is per component with shared scalars, so the vertex triples are
  // processed as one flat float array, in place in the mesh; the bounds of the written
  // positions are gathered on the way instead of in a second pass.
  float* __restrict xp = reinterpret_cast<float*>(positions);
  const float* __restrict x0 = reinterpret_cast<const float*>(rest);
  float* __restrict vp = reinterpret_cast<float*>(velocities);
  const size_t count = 3 * n;
  float lo[24], hi[24];  // eight (x, y, z) slots of running bounds
  std::fill(lo, lo + 24, INFINITY);
  std::fill(hi, hi + 24, -INFINITY);
  size_t j = 0;
#if defined(__SSE2__)
#if defined(SLIMETOY_SOFTBODY_AVX2)
  if (HasAvx2()) {
    j = count - count % 24;
    SpringAvx2(xp, x0, vp, j, u, k, dt, keep, step, lo, hi);
  }
#endif
  const size_t blocks = count - (count - j) % 12;
  SpringSse(xp + j, x0 + j, vp + j, blocks - j, u, k, dt, keep, step, lo, hi);
  j = blocks;
#endif
  const size_t tail = j;  // a whole vertex: j is a multiple of 12
  for (; j < count; ++j) {
    float vel = vp[j] - (xp[j] - x0[j]) * u * k * dt;
    vel = vel * keep;
    vp[j] = vel;
    xp[j] = xp[j] + vel * step;
  }
  if (count == 0) return {};
  Vector3 mn(INFINITY), mx(-INFINITY);
  for (int c = 0; c < 8; ++c) {
    mn = glm::min(mn, Vector3(lo[3 * c], lo[3 * c + 1], lo[3 * c + 2]));
    mx = glm::max(mx, Vector3(hi[3 * c], hi[3 * c + 1], hi[3 * c + 2]));
  }
  for (size_t t = tail; t < count; t += 3) {
    const Vector3 p(xp[t], xp[t + 1], xp[t + 2]);
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  return engine::Bounds::FromMinMax(mn, mx);
}

void PsoftBody::onRelease() {
  if (!mF) return;
  std::fill(vertexAcc.begin(), vertexAcc.end(), Vector3(0));
}

void PsoftBody::ResetMesh() {
  engine::MeshFilter* filter = mF.get();
  if (!filter || !originalMesh) return;
  filter->sharedMesh = originalMesh->Clone();
  CheckDynamic();
}

void PsoftBody::DeformAtPoint(const Vector3& point, const Vector3& impactNormal, const Vector3& offset,
                              float impactForce, float impactScale, bool inverseImpacts, float customForceMultiplier) {
  Mesh* mesh = MeshForWrite();
  if (!mesh) return;
  const Matrix4x4 toWorld = transform()->localToWorldMatrix();
  const Vector3 raised = point + impactNormal * forceOffset;
  const Vector3 ground(raised.x, 0, raised.z);
  const Vector3 push = engine::Magnitude(offset) > 0.00001f ? offset : Vector3(0);
  const Vector3* x = mesh->vertices.data();
  const size_t n = vertexAcc.size();
  for (size_t i = 0; i < n; ++i) {
    Vector3 d = (ground - TransformPoint(toWorld, x[i])) * uniformScale;
    float f = force * gaussian(engine::SqrMagnitude(d), sigma) * 5;
    vertexAcc[i] = Vector3(0, -1, 0) * f;
    vertexAcc[i] += push * f;
  }
}

void PsoftBody::UpdateVertex() {
  Mesh* mesh = MeshForWrite();
  if (!mesh) return;
  const Matrix4x4 toWorld = transform()->localToWorldMatrix();
  const Matrix4x4 toLocal = glm::inverse(toWorld);
  const float dt = engine::Time::deltaTime();
  const Vector3* x0 = originalMesh->vertices.data();
  scratch_ = mesh->vertices;
  for (size_t i = 0; i < scratch_.size(); ++i) {
    Vector3 w = TransformPoint(toWorld, scratch_[i]);
    Vector3 spring = -(scratch_[i] - x0[i]) * uniformScale * springForce;
    vertexVelocities[i] = vertexVelocities[i] * damping + (vertexAcc[i] + spring) * dt;
    scratch_[i] = TransformPoint(toLocal, w + vertexVelocities[i] * dt);
  }
  FinalizeNewMesh(scratch_);
}

void PsoftBody::RandomImpact(float impactForce, float impactScale, bool inverseImpacts) {
  Mesh* mesh = MeshForWrite();
  if (!mesh || mesh->vertices.empty()) return;
  const int count = mesh->vertexCount();
  const int j = engine::Random::Range(0, count);
  const float radius = std::min(impactScale * impactScale * impactForce / 40, impactScale + 0.25f);
  const Matrix4x4 toWorld = transform()->localToWorldMatrix();
  const Matrix4x4 toLocal = glm::inverse(toWorld);
  scratch_ = mesh->vertices;
  const Vector3 centre = TransformPoint(toWorld, scratch_[size_t(j)]);
  const Vector3 normal = size_t(j) < mesh->normals.size() ? mesh->normals[size_t(j)] : Vector3(0);
  const Vector3 along = inverseImpacts ? normal : -normal;
  for (Vector3& vertex : scratch_) {
    Vector3 w = TransformPoint(toWorld, vertex);
    float e = engine::Magnitude(centre - w);
    if (e < radius) vertex = TransformPoint(toLocal, w + along * (forceMultiplier / 12.5f) * (radius - e));
  }
  FinalizeNewMesh(scratch_);
}

void PsoftBody::LerpTowardsOriginal(float t) {
  Mesh* mesh = MeshForWrite();
  if (!mesh) return;
  scratch_ = mesh->vertices;
  if (CurClickVertices) {
    const float f = engine::Clamp01(t);
    const Vector3* x0 = originalMesh->vertices.data();
    for (size_t i = 0; i < scratch_.size(); ++i)
      if (!CurClickVertices->count(int(i))) scratch_[i] = engine::Lerp(scratch_[i], x0[i], f);
  }
  mesh->SetVertices(scratch_);
  mesh->RecalculateBounds();
  if (recalculateNormals) mesh->RecalculateNormals();
}

void PsoftBody::PsoftCalculate(const engine::Collision& collision) {
  Mesh* mesh = MeshForWrite();
  if (!mesh) return;
  const Vector3 relative = collision.relativeVelocity;
  const float speed = engine::Magnitude(relative);
  if (speed < minSoftVelocity) return;
  float size = 1;
  if (useColliderScale && collision.rigidbody && collision.collider)
    size = 0.7f * engine::Magnitude(collision.collider->bounds().size());
  const float radius = std::min(size * (impactScale / 40) * speed, size + 0.25f);
  float mass = 1;
  if (useColliderMass && collision.rigidbody) mass = collision.rigidbody->mass;
  const float strength = mass * (forceMultiplier / 12.5f);
  const Vector3 velocityDir = relative / 40.0f;

  const Matrix4x4 toWorld = transform()->localToWorldMatrix();
  const Matrix4x4 toLocal = glm::inverse(toWorld);
  scratch_ = mesh->vertices;
  for (const engine::ContactPoint& contact : collision.contacts) {
    if (checkColliderIsThisObject && (!contact.thisCollider || contact.thisCollider->gameObject() != gameObject()))
      continue;
    const Vector3 p = contact.point;
    const Vector3 dir = useCollisionNormal ? contact.normal : velocityDir;
    for (Vector3& vertex : scratch_) {
      Vector3 w = TransformPoint(toWorld, vertex);
      float e = engine::Magnitude(p - w);
      if (e < radius) w += dir * (strength * (radius - e));
      vertex = TransformPoint(toLocal, w);
    }
  }
  FinalizeNewMesh(scratch_);
}

void PsoftBody::FinalizeNewMesh(const std::vector<Vector3>& vertices) {
  Mesh* mesh = MeshForWrite();
  if (!mesh) return;
  if (vertices.size() != mesh->vertices.size()) {
    engine::Log::Error("PsoftBody: " + std::to_string(vertices.size()) + " vertices given for a mesh of " +
                       std::to_string(mesh->vertices.size()) + "; mesh left unchanged");
    return;
  }
  if (&vertices == &mesh->vertices)
    mesh->MarkChanged();
  else
    mesh->SetVertices(vertices);
  mesh->RecalculateBounds();
  if (recalculateNormals) {
    if (betterRecalculateNormals)
      NormalSolver::RecalculateNormals(*mesh, kSmoothingAngle);
    else
      mesh->RecalculateNormals();
  }
  CheckDynamic();
}

void PsoftBody::CheckDynamic() {
  if (!prepared_) return;
  if (dynamicMeshCollision != startUpCol) {
    engine::Log::Warning("PsoftBody: Dyanamic collision should not be changed at runtime.");
    dynamicMeshCollision = startUpCol;
  }
  if (!dynamicMeshCollision) return;
  engine::MeshCollider* collider = mC.get();
  engine::MeshFilter* filter = mF.get();
  if (collider && filter) collider->SetSharedMesh(filter->sharedMesh);
}

bool PsoftBody::MappingVertex(const std::vector<Vector3>& vertices, std::vector<std::vector<Vector3>>& grid) {
  constexpr size_t side = kGridSide;
  if (vertices.size() < side * side) {
    engine::Log::Error("PsoftBody: MappingVertex needs " + std::to_string(side * side) + " vertices, got " +
                       std::to_string(vertices.size()));
    return false;
  }
  grid.resize(side);
  for (size_t r = 0; r < side; ++r) grid[r].assign(vertices.begin() + r * side, vertices.begin() + (r + 1) * side);
  return true;
}

Vector3 PsoftBody::VertextToVector(const Vector3& vertex, const Vector3& segmentStart, const Vector3& segmentEnd) {
  Vector2 d = PointToSegDist(vertex.x, vertex.z, segmentStart.x, segmentStart.z, segmentEnd.x, segmentEnd.z);
  return Vector3(d.x, vertex.y, d.y);
}

Vector2 PsoftBody::PointToSegDist(float x, float y, float x1, float y1, float x2, float y2) {
  float cross = (x2 - x1) * (x - x1) + (y2 - y1) * (y - y1);
  if (cross <= 0) return Vector2(x - x1, y - y1);
  float d2 = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
  if (cross >= d2) return Vector2(x - x2, y - y2);
  float r = cross / d2;
  float px = x1 + (x2 - x1) * r;
  float py = y1 + (y2 - y1) * r;
  return Vector2(x - px, y - py);
}
