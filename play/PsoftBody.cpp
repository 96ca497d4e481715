#include "play/PsoftBody.h"

#include <algorithm>
#include <bit>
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

// Drag passes work on blocks of this many consecutive vertices; the rest of the array
// (fewer than a block) takes the per-vertex path.
constexpr size_t kBlock = 8;
static_assert(kBlock == 8, "the 256-bit kernels hold one block per register");

// Set by the tests to run the 128-bit kernels on a machine that has AVX2.
bool g_baselineKernels = false;

Vector3 TransformPoint(const Matrix4x4& m, const Vector3& p) { return Vector3(m * Vector4(p, 1.0f)); }

// Velocities at the far edge of the falloff decay into the subnormal range, where the
// arithmetic is many times slower (the normals of the spring step included); flushing
// them (and treating such inputs) as zero changes nothing above 1.2e-38. Rounding is to
// nearest in here, which the falloff's exponent split relies on. Restores the caller's
// mode on the way out.
class FlushSubnormals {
 public:
#if defined(__SSE2__)
  FlushSubnormals() : saved_(_mm_getcsr()) { _mm_setcsr((saved_ & ~0x6000u) | 0x8040u); }  // RN, FTZ | DAZ
  ~FlushSubnormals() { _mm_setcsr(saved_); }

 private:
  unsigned saved_;
#endif
};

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

// A vertex is within reach when sq * sq <= this, sq its squared scaled distance:
// -(sq^2)/sigma >= kExpFloor without the division.
float ReachOf(float sigma) { return -kExpFloor * sigma; }

// Scratch of the drag passes. Per tested block (slot k): its eight squared distances
// (later its weights), its first vertex and whether it is within reach; the slots within
// reach in order; the candidate blocks of a box test (with room for a last store of eight).
// Each slot has its own place, so no store waits for the outcome of the block before.
struct DragScratch {
  std::vector<float> sq;
  std::vector<uint32_t> first;
  std::vector<uint8_t> reached;
  std::vector<uint32_t> live;
  std::vector<uint32_t> candidates;
  void Fit(size_t blocks) {
    if (first.size() >= blocks + 1) return;
    sq.resize(kBlock * (blocks + 1));
    first.resize(blocks + 1);
    reached.resize(blocks + 1);
    live.resize(blocks + 1);
    candidates.resize(blocks + 8);
  }
  // Lists the slots within reach among the first `count`; returns how many.
  size_t Compact(size_t count) {
    size_t n = 0;
    for (size_t k = 0; k < count; ++k) {
      live[n] = uint32_t(k);
      n += reached[k];
    }
    return n;
  }
};

DragScratch& Scratch(size_t blocks) {
  thread_local DragScratch scratch;
  scratch.Fit(blocks);
  return scratch;
}

// e^x for x <= 0, within about 2 ulp of std::exp for normal results; 0 below kExpFloor.
inline __m128 ExpNonPositive(__m128 x) {
  const __m128 one = _mm_set1_ps(1.0f);
  __m128 live = _mm_cmpge_ps(x, _mm_set1_ps(kExpFloor));
  x = _mm_max_ps(x, _mm_set1_ps(kExpFloor));
  // n = x / ln 2 rounded to nearest, in [-126, 0], so 2^n is a normal float.
  __m128i n = _mm_cvtps_epi32(_mm_mul_ps(x, _mm_set1_ps(1.44269504088896341f)));
  __m128 fn = _mm_cvtepi32_ps(n);
  // Cody-Waite split of ln 2 keeps the reduced argument accurate.
  x = _mm_sub_ps(x, _mm_mul_ps(fn, _mm_set1_ps(0.693359375f)));
  x = _mm_sub_ps(x, _mm_mul_ps(fn, _mm_set1_ps(-2.12194440e-4f)));
  // e^r = 1 + r + r^2 p(r), p of degree 5 in Estrin's form: three short chains instead of one long one.
  __m128 z = _mm_mul_ps(x, x), z2 = _mm_mul_ps(z, z);
  __m128 a = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(1.6666665459e-1f), x), _mm_set1_ps(5.0000001201e-1f));
  __m128 b = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(8.3334519073e-3f), x), _mm_set1_ps(4.1665795894e-2f));
  __m128 c = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(1.9875691500e-4f), x), _mm_set1_ps(1.3981999507e-3f));
  __m128 y = _mm_add_ps(_mm_add_ps(a, _mm_mul_ps(b, z)), _mm_mul_ps(c, z2));
  y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(y, z), x), one);
  __m128i e = _mm_slli_epi32(_mm_add_epi32(n, _mm_set1_epi32(127)), 23);
  return _mm_and_ps(_mm_mul_ps(y, _mm_castsi128_ps(e)), live);
}

// Squared scaled distances of four interleaved vertices to the touch point, in vertex order.
inline __m128 SqDist4(const float* p, __m128 lx, __m128 ly, __m128 lz, __m128 uu) {
  __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4), c = _mm_loadu_ps(p + 8);
  __m128 bc = _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 1, 3, 2));  // b2 b3 c1 c2
  __m128 ab = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 2, 1));  // a1 a2 b0 b1
  __m128 px = _mm_shuffle_ps(a, bc, _MM_SHUFFLE(2, 0, 3, 0));
  __m128 py = _mm_shuffle_ps(ab, bc, _MM_SHUFFLE(3, 1, 2, 0));
  __m128 pz = _mm_shuffle_ps(ab, _mm_shuffle_ps(b, c, _MM_SHUFFLE(3, 0, 1, 1)), _MM_SHUFFLE(3, 2, 3, 1));
  __m128 dx = _mm_mul_ps(_mm_sub_ps(lx, px), uu);
  __m128 dy = _mm_mul_ps(_mm_sub_ps(ly, py), uu);
  __m128 dz = _mm_mul_ps(_mm_sub_ps(lz, pz), uu);
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
}

// First pass: the squared distances of the blocks in `blocks` (first vertexes; when null
// blocks 0 .. count-1), and which of them have a vertex within reach.
void ReachedSse(const float* xp, const uint32_t* blocks, size_t count, const Vector3& local, float u, float reach,
                DragScratch& out) {
  const __m128 lx = _mm_set1_ps(local.x), ly = _mm_set1_ps(local.y), lz = _mm_set1_ps(local.z);
  const __m128 uu = _mm_set1_ps(u), r = _mm_set1_ps(reach);
  for (size_t k = 0; k < count; ++k) {
    const uint32_t first = blocks ? blocks[k] : uint32_t(kBlock * k);
    const float* p = xp + 3 * size_t(first);
    __m128 lo = SqDist4(p, lx, ly, lz, uu), hi = SqDist4(p + 12, lx, ly, lz, uu);
    _mm_storeu_ps(out.sq.data() + kBlock * k, lo);
    _mm_storeu_ps(out.sq.data() + kBlock * k + 4, hi);
    out.first[k] = first;
    __m128 in = _mm_or_ps(_mm_cmple_ps(_mm_mul_ps(lo, lo), r), _mm_cmple_ps(_mm_mul_ps(hi, hi), r));
    out.reached[k] = _mm_movemask_ps(in) != 0;
  }
}

// The constants of one drag, four lanes wide, for the three 4-float chunks of four
// interleaved vertices.
struct Falloff4 {
  __m128 force, dt, sigma, inverse;
  __m128 down[3], dir[3];
};

Falloff4 MakeFalloff4(float force, float dt, const SigmaDivisor& sigma, const Vector3& dir) {
  Falloff4 f;
  f.force = _mm_set1_ps(force);
  f.dt = _mm_set1_ps(dt);
  f.sigma = _mm_set1_ps(sigma.sigma);
  f.inverse = _mm_set1_ps(sigma.inverse);
  f.down[0] = _mm_setr_ps(0, -1, 0, 0);
  f.down[1] = _mm_setr_ps(-1, 0, 0, -1);
  f.down[2] = _mm_setr_ps(0, 0, -1, 0);
  f.dir[0] = _mm_setr_ps(dir.x, dir.y, dir.z, dir.x);
  f.dir[1] = _mm_setr_ps(dir.y, dir.z, dir.x, dir.y);
  f.dir[2] = _mm_setr_ps(dir.z, dir.x, dir.y, dir.z);
  return f;
}

// The drag step force * falloff * dt of four vertices from their squared distances.
template <bool kExactSigma>
inline __m128 Weight4(__m128 sq, const Falloff4& f) {
  __m128 arg = _mm_mul_ps(_mm_xor_ps(sq, _mm_set1_ps(-0.0f)), sq);
  arg = kExactSigma ? _mm_mul_ps(arg, f.inverse) : _mm_div_ps(arg, f.sigma);
  __m128 e = ExpNonPositive(arg);
  __m128 g = kExactSigma ? _mm_mul_ps(e, f.inverse) : _mm_div_ps(e, f.sigma);
  return _mm_mul_ps(_mm_mul_ps(f.force, g), f.dt);
}

// Adds the drag steps `s` of four vertices to their velocities at `q`, down and along the
// drag, with the same operation order as DragScalar.
inline void AddStep4(__m128 s, float* q, const Falloff4& f) {
  const __m128 spread[3] = {_mm_shuffle_ps(s, s, _MM_SHUFFLE(1, 0, 0, 0)),
                            _mm_shuffle_ps(s, s, _MM_SHUFFLE(2, 2, 1, 1)),
                            _mm_shuffle_ps(s, s, _MM_SHUFFLE(3, 3, 3, 2))};
  for (int c = 0; c < 3; ++c) {
    __m128 v = _mm_add_ps(_mm_loadu_ps(q + 4 * c), _mm_mul_ps(spread[c], f.down[c]));
    _mm_storeu_ps(q + 4 * c, _mm_add_ps(v, _mm_mul_ps(f.dir[c], spread[c])));
  }
}

// Second pass over the listed slots: their weights first (long, independent chains),
// then the velocity steps in the interleaved layout.
template <bool kExactSigma>
void FalloffSse(DragScratch& in, size_t live, float* vp, const Falloff4& f) {
  float* w = in.sq.data();
  for (size_t j = 0; j < live; ++j) {
    float* wk = w + kBlock * size_t(in.live[j]);
    _mm_storeu_ps(wk, Weight4<kExactSigma>(_mm_loadu_ps(wk), f));
    _mm_storeu_ps(wk + 4, Weight4<kExactSigma>(_mm_loadu_ps(wk + 4), f));
  }
  for (size_t j = 0; j < live; ++j) {
    const size_t k = in.live[j];
    float* q = vp + 3 * size_t(in.first[k]);
    AddStep4(_mm_loadu_ps(w + kBlock * k), q, f);
    AddStep4(_mm_loadu_ps(w + kBlock * k + 4), q + 12, f);
  }
}

// Largest |x - x0| over the 24 floats of each of `count` blocks from `first` on.
void BlockDisplacementSse(const float* xp, const float* x0, size_t first, size_t count, float* out) {
  const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  for (size_t b = first; b < first + count; ++b) {
    const float* p = xp + 3 * kBlock * b;
    const float* r = x0 + 3 * kBlock * b;
    __m128 m = _mm_setzero_ps();
    for (size_t c = 0; c < 3 * kBlock; c += 4)
      m = _mm_max_ps(_mm_and_ps(_mm_sub_ps(_mm_loadu_ps(p + c), _mm_loadu_ps(r + c)), absMask), m);
    m = _mm_max_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_max_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 3, 0, 1)));
    out[b] = _mm_cvtss_f32(m);
  }
}

// Squared distance from the touch point to each of four block boxes (rest box widened
// by the block's displacement), lanes in block order.
inline __m128 BoxDist4(const float* box, size_t stride, size_t g, __m128 lx, __m128 ly, __m128 lz) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 grow = _mm_loadu_ps(box + 6 * stride + g);
  __m128 sum = zero;
  const __m128 l[3] = {lx, ly, lz};
  for (size_t c = 0; c < 3; ++c) {
    __m128 lo = _mm_loadu_ps(box + c * stride + g), hi = _mm_loadu_ps(box + (3 + c) * stride + g);
    __m128 e = _mm_max_ps(_mm_sub_ps(_mm_max_ps(_mm_sub_ps(lo, l[c]), _mm_sub_ps(l[c], hi)), grow), zero);
    sum = _mm_add_ps(sum, _mm_mul_ps(e, e));
  }
  return sum;
}

// Lanes of a group of boxes from `first` on that are real blocks, not padding.
inline unsigned LaneMask(size_t blocks, size_t first, size_t lanes) {
  const size_t real = blocks > first ? std::min(blocks - first, lanes) : 0;
  return (1u << real) - 1;
}

// First vertex of every block whose box comes within sqrt(limit) of the touch point;
// `out` has room for a few slots past the last hit.
size_t BoxCandidatesSse(const float* box, size_t stride, size_t blocks, const Vector3& local, float limit,
                        uint32_t* out) {
  const __m128 lx = _mm_set1_ps(local.x), ly = _mm_set1_ps(local.y), lz = _mm_set1_ps(local.z);
  const __m128 r = _mm_set1_ps(limit);
  size_t found = 0;
  for (size_t g = 0; g < stride; g += 4) {
    unsigned mask =
        unsigned(_mm_movemask_ps(_mm_cmple_ps(BoxDist4(box, stride, g, lx, ly, lz), r))) & LaneMask(blocks, g, 4);
    for (size_t j = 0; j < 4; ++j) {
      out[found] = uint32_t(kBlock * (g + j));
      found += (mask >> j) & 1;
    }
  }
  return found;
}

// Spring step over the flat float array [0, count), count a multiple of 12, with the
// bounds of the written positions: the three vectors of four vertices always hold the
// same components in the same lanes, so each keeps its own running min and max; `lo`
// and `hi` are read and written as four (x, y, z) slots.
// `bad` gathers x - x of every new position (0, or NaN for one that is not finite) by OR,
// `moved` the bits in which each new position differs from the old one (new XOR old).
void SpringSse(float* __restrict xp, const float* __restrict x0, float* __restrict vp, size_t count, float u, float k,
               float dt, float keep, float step, float* lo, float* hi, float* bad, float* moved) {
  const __m128 uu = _mm_set1_ps(u), kk = _mm_set1_ps(k), td = _mm_set1_ps(dt);
  const __m128 kp = _mm_set1_ps(keep), st = _mm_set1_ps(step);
  __m128 mn[3], mx[3];
  __m128 nf = _mm_loadu_ps(bad), ch = _mm_loadu_ps(moved);
  for (int c = 0; c < 3; ++c) mn[c] = _mm_loadu_ps(lo + 4 * c), mx[c] = _mm_loadu_ps(hi + 4 * c);
  for (size_t j = 0; j < count; j += 12) {
    for (int c = 0; c < 3; ++c) {
      const size_t at = j + 4 * size_t(c);
      __m128 x = _mm_loadu_ps(xp + at);
      __m128 pull = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_sub_ps(x, _mm_loadu_ps(x0 + at)), uu), kk), td);
      __m128 vel = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(vp + at), pull), kp);
      _mm_storeu_ps(vp + at, vel);
      const __m128 was = x;
      x = _mm_add_ps(x, _mm_mul_ps(vel, st));
      _mm_storeu_ps(xp + at, x);
      ch = _mm_or_ps(ch, _mm_xor_ps(x, was));
      mn[c] = _mm_min_ps(x, mn[c]);
      mx[c] = _mm_max_ps(x, mx[c]);
      nf = _mm_or_ps(nf, _mm_sub_ps(x, x));
    }
  }
  for (int c = 0; c < 3; ++c) _mm_storeu_ps(lo + 4 * c, mn[c]), _mm_storeu_ps(hi + 4 * c, mx[c]);
  _mm_storeu_ps(bad, nf);
  _mm_storeu_ps(moved, ch);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define SLIMETOY_SOFTBODY_AVX2 1

// AVX2 kernels need FMA too; every AVX2 CPU in use has it, but it is a separate flag.
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has && !g_baselineKernels;
}

// Products and sums round one by one in the AVX2 falloff as everywhere else; fused
// multiply-adds are only where they are written out (the exponential).
#if defined(__clang__)
#define SLIMETOY_AVX2_FMA __attribute__((target("avx2,fma")))
#else
#define SLIMETOY_AVX2_FMA __attribute__((target("avx2,fma"), optimize("fp-contract=off")))
#endif

// ExpNonPositive eight lanes wide, with fused multiply-adds: the same steps, each
// rounded once, so the result may differ from the 128-bit one in the last bit.
SLIMETOY_AVX2_FMA inline __m256 ExpNonPositive8(__m256 x) {
  const __m256 one = _mm256_set1_ps(1.0f);
  __m256 live = _mm256_cmp_ps(x, _mm256_set1_ps(kExpFloor), _CMP_GE_OQ);
  x = _mm256_max_ps(x, _mm256_set1_ps(kExpFloor));
  __m256i n = _mm256_cvtps_epi32(_mm256_mul_ps(x, _mm256_set1_ps(1.44269504088896341f)));
  __m256 fn = _mm256_cvtepi32_ps(n);
  x = _mm256_fnmadd_ps(fn, _mm256_set1_ps(0.693359375f), x);
  x = _mm256_fnmadd_ps(fn, _mm256_set1_ps(-2.12194440e-4f), x);
  __m256 z = _mm256_mul_ps(x, x), z2 = _mm256_mul_ps(z, z);
  __m256 a = _mm256_fmadd_ps(_mm256_set1_ps(1.6666665459e-1f), x, _mm256_set1_ps(5.0000001201e-1f));
  __m256 b = _mm256_fmadd_ps(_mm256_set1_ps(8.3334519073e-3f), x, _mm256_set1_ps(4.1665795894e-2f));
  __m256 c = _mm256_fmadd_ps(_mm256_set1_ps(1.9875691500e-4f), x, _mm256_set1_ps(1.3981999507e-3f));
  __m256 y = _mm256_fmadd_ps(c, z2, _mm256_fmadd_ps(b, z, a));
  y = _mm256_add_ps(_mm256_fmadd_ps(y, z, x), one);
  __m256i e = _mm256_slli_epi32(_mm256_add_epi32(n, _mm256_set1_epi32(127)), 23);
  return _mm256_and_ps(_mm256_mul_ps(y, _mm256_castsi256_ps(e)), live);
}

// Vertices 0-3 in the low halves and 4-7 in the high halves of three registers, so the
// four-vertex shuffles of SqDist4 work on both halves at once.
__attribute__((target("avx2"))) inline __m256 LoadHalves(const float* lo, const float* hi) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(lo)), _mm_loadu_ps(hi), 1);
}

// Squared scaled distances of eight interleaved vertices to the touch point, in vertex order.
SLIMETOY_AVX2_FMA inline __m256 SqDist8(const float* p, __m256 lx, __m256 ly, __m256 lz, __m256 uu) {
  __m256 a = LoadHalves(p, p + 12), bb = LoadHalves(p + 4, p + 16), c = LoadHalves(p + 8, p + 20);
  __m256 bc = _mm256_shuffle_ps(bb, c, _MM_SHUFFLE(2, 1, 3, 2));
  __m256 ab = _mm256_shuffle_ps(a, bb, _MM_SHUFFLE(1, 0, 2, 1));
  __m256 px = _mm256_shuffle_ps(a, bc, _MM_SHUFFLE(2, 0, 3, 0));
  __m256 py = _mm256_shuffle_ps(ab, bc, _MM_SHUFFLE(3, 1, 2, 0));
  __m256 pz = _mm256_shuffle_ps(ab, _mm256_shuffle_ps(bb, c, _MM_SHUFFLE(3, 0, 1, 1)), _MM_SHUFFLE(3, 2, 3, 1));
  __m256 dx = _mm256_mul_ps(_mm256_sub_ps(lx, px), uu);
  __m256 dy = _mm256_mul_ps(_mm256_sub_ps(ly, py), uu);
  __m256 dz = _mm256_mul_ps(_mm256_sub_ps(lz, pz), uu);
  return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz));
}

// ReachedSse eight vertices per round; the float operations per vertex are the same.
SLIMETOY_AVX2_FMA void ReachedAvx2(const float* xp, const uint32_t* blocks, size_t count, const Vector3& local, float u,
                                   float reach, DragScratch& out) {
  const __m256 lx = _mm256_set1_ps(local.x), ly = _mm256_set1_ps(local.y), lz = _mm256_set1_ps(local.z);
  const __m256 uu = _mm256_set1_ps(u), r = _mm256_set1_ps(reach);
  for (size_t k = 0; k < count; ++k) {
    const uint32_t first = blocks ? blocks[k] : uint32_t(kBlock * k);
    const __m256 sq = SqDist8(xp + 3 * size_t(first), lx, ly, lz, uu);
    _mm256_storeu_ps(out.sq.data() + kBlock * k, sq);
    out.first[k] = first;
    out.reached[k] = _mm256_movemask_ps(_mm256_cmp_ps(_mm256_mul_ps(sq, sq), r, _CMP_LE_OQ)) != 0;
  }
}

// The constants of one drag, eight lanes wide. The velocities of a block are 24
// consecutive floats, three full registers; each lane gets the weight of its vertex by
// a permute, and the down and along-the-drag parts by the lane's component.
struct Falloff8 {
  __m256 force, dt, sigma, inverse;
  __m256i spread[3];
  __m256 down[3], dir[3];
};

SLIMETOY_AVX2_FMA inline Falloff8 MakeFalloff8(float force, float dt, const SigmaDivisor& sigma, const Vector3& dir) {
  Falloff8 f;
  f.force = _mm256_set1_ps(force);
  f.dt = _mm256_set1_ps(dt);
  f.sigma = _mm256_set1_ps(sigma.sigma);
  f.inverse = _mm256_set1_ps(sigma.inverse);
  f.spread[0] = _mm256_setr_epi32(0, 0, 0, 1, 1, 1, 2, 2);
  f.spread[1] = _mm256_setr_epi32(2, 3, 3, 3, 4, 4, 4, 5);
  f.spread[2] = _mm256_setr_epi32(5, 5, 6, 6, 6, 7, 7, 7);
  f.down[0] = _mm256_setr_ps(0, -1, 0, 0, -1, 0, 0, -1);
  f.down[1] = _mm256_setr_ps(0, 0, -1, 0, 0, -1, 0, 0);
  f.down[2] = _mm256_setr_ps(-1, 0, 0, -1, 0, 0, -1, 0);
  f.dir[0] = _mm256_setr_ps(dir.x, dir.y, dir.z, dir.x, dir.y, dir.z, dir.x, dir.y);
  f.dir[1] = _mm256_setr_ps(dir.z, dir.x, dir.y, dir.z, dir.x, dir.y, dir.z, dir.x);
  f.dir[2] = _mm256_setr_ps(dir.y, dir.z, dir.x, dir.y, dir.z, dir.x, dir.y, dir.z);
  return f;
}

// Weight4 for the eight vertices of a block.
template <bool kExactSigma>
SLIMETOY_AVX2_FMA inline __m256 Weight8(__m256 sq, const Falloff8& f) {
  __m256 arg = _mm256_mul_ps(_mm256_xor_ps(sq, _mm256_set1_ps(-0.0f)), sq);
  arg = kExactSigma ? _mm256_mul_ps(arg, f.inverse) : _mm256_div_ps(arg, f.sigma);
  __m256 e = ExpNonPositive8(arg);
  __m256 g = kExactSigma ? _mm256_mul_ps(e, f.inverse) : _mm256_div_ps(e, f.sigma);
  return _mm256_mul_ps(_mm256_mul_ps(f.force, g), f.dt);
}

// AddStep4 for the eight vertices of a block, `s` in vertex order.
SLIMETOY_AVX2_FMA inline void AddStep8(__m256 s, float* q, const Falloff8& f) {
  __m256 s0 = _mm256_permutevar8x32_ps(s, f.spread[0]);
  __m256 s1 = _mm256_permutevar8x32_ps(s, f.spread[1]);
  __m256 s2 = _mm256_permutevar8x32_ps(s, f.spread[2]);
  __m256 v0 = _mm256_add_ps(_mm256_loadu_ps(q), _mm256_mul_ps(s0, f.down[0]));
  __m256 v1 = _mm256_add_ps(_mm256_loadu_ps(q + 8), _mm256_mul_ps(s1, f.down[1]));
  __m256 v2 = _mm256_add_ps(_mm256_loadu_ps(q + 16), _mm256_mul_ps(s2, f.down[2]));
  _mm256_storeu_ps(q, _mm256_add_ps(v0, _mm256_mul_ps(f.dir[0], s0)));
  _mm256_storeu_ps(q + 8, _mm256_add_ps(v1, _mm256_mul_ps(f.dir[1], s1)));
  _mm256_storeu_ps(q + 16, _mm256_add_ps(v2, _mm256_mul_ps(f.dir[2], s2)));
}

// FalloffSse eight vertices per round.
template <bool kExactSigma>
SLIMETOY_AVX2_FMA void FalloffAvx2(DragScratch& in, size_t live, float* vp, float force, float dt,
                                   const SigmaDivisor& sigma, const Vector3& dir) {
  const Falloff8 f = MakeFalloff8(force, dt, sigma, dir);
  float* w = in.sq.data();
  for (size_t j = 0; j < live; ++j) {
    float* wk = w + kBlock * size_t(in.live[j]);
    _mm256_storeu_ps(wk, Weight8<kExactSigma>(_mm256_loadu_ps(wk), f));
  }
  for (size_t j = 0; j < live; ++j) {
    const size_t k = in.live[j];
    AddStep8(_mm256_loadu_ps(w + kBlock * k), vp + 3 * size_t(in.first[k]), f);
  }
}

// BlockDisplacementSse for whole groups of eight blocks: each block's maximum is folded
// into one register, and the eight registers of a group into one lane per block.
__attribute__((target("avx2"))) size_t BlockDisplacementAvx2(const float* xp, const float* x0, size_t blocks,
                                                             float* out) {
  const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  size_t b = 0;
  for (; b + 8 <= blocks; b += 8) {
    __m256 m[8];
    for (size_t j = 0; j < 8; ++j) {
      const float* p = xp + 3 * kBlock * (b + j);
      const float* r = x0 + 3 * kBlock * (b + j);
      __m256 d0 = _mm256_and_ps(_mm256_sub_ps(_mm256_loadu_ps(p), _mm256_loadu_ps(r)), absMask);
      __m256 d1 = _mm256_and_ps(_mm256_sub_ps(_mm256_loadu_ps(p + 8), _mm256_loadu_ps(r + 8)), absMask);
      __m256 d2 = _mm256_and_ps(_mm256_sub_ps(_mm256_loadu_ps(p + 16), _mm256_loadu_ps(r + 16)), absMask);
      m[j] = _mm256_max_ps(_mm256_max_ps(d0, d1), d2);
    }
    // Halves, then pairs, then neighbours: lanes end as blocks 0 2 4 6 | 1 3 5 7.
    __m256 t[4], w[2];
    for (size_t j = 0; j < 4; ++j)
      t[j] = _mm256_max_ps(_mm256_permute2f128_ps(m[2 * j], m[2 * j + 1], 0x20),
                           _mm256_permute2f128_ps(m[2 * j], m[2 * j + 1], 0x31));
    for (size_t j = 0; j < 2; ++j)
      w[j] = _mm256_max_ps(_mm256_shuffle_ps(t[2 * j], t[2 * j + 1], _MM_SHUFFLE(1, 0, 1, 0)),
                           _mm256_shuffle_ps(t[2 * j], t[2 * j + 1], _MM_SHUFFLE(3, 2, 3, 2)));
    __m256 all = _mm256_max_ps(_mm256_shuffle_ps(w[0], w[1], _MM_SHUFFLE(2, 0, 2, 0)),
                               _mm256_shuffle_ps(w[0], w[1], _MM_SHUFFLE(3, 1, 3, 1)));
    _mm256_storeu_ps(out + b, _mm256_permutevar8x32_ps(all, order));
  }
  return b;
}

// For every 8-bit mask the numbers of its set bits from the low end, and how many there are.
struct LaneTable {
  uint8_t lanes[256][8];
  uint8_t count[256];
  constexpr LaneTable() : lanes{}, count{} {
    for (int m = 0; m < 256; ++m) {
      int k = 0;
      for (int j = 0; j < 8; ++j)
        if ((m >> j) & 1) lanes[m][k++] = uint8_t(j);
      count[m] = uint8_t(k);
    }
  }
};
constexpr LaneTable kLaneTable;

// BoxCandidatesSse eight boxes per round; the hits of a round are written in one store
// (up to eight slots, so `out` has eight spare ones) without a branch per hit.
__attribute__((target("avx2"))) size_t BoxCandidatesAvx2(const float* box, size_t stride, size_t blocks,
                                                         const Vector3& local, float limit, uint32_t* out) {
  const __m256 zero = _mm256_setzero_ps(), r = _mm256_set1_ps(limit);
  const __m256 l[3] = {_mm256_set1_ps(local.x), _mm256_set1_ps(local.y), _mm256_set1_ps(local.z)};
  size_t found = 0;
  for (size_t g = 0; g < stride; g += 8) {
    const __m256 grow = _mm256_loadu_ps(box + 6 * stride + g);
    __m256 sum = zero;
    for (size_t c = 0; c < 3; ++c) {
      __m256 lo = _mm256_loadu_ps(box + c * stride + g), hi = _mm256_loadu_ps(box + (3 + c) * stride + g);
      __m256 e =
          _mm256_max_ps(_mm256_sub_ps(_mm256_max_ps(_mm256_sub_ps(lo, l[c]), _mm256_sub_ps(l[c], hi)), grow), zero);
      sum = _mm256_add_ps(sum, _mm256_mul_ps(e, e));
    }
    const unsigned mask = unsigned(_mm256_movemask_ps(_mm256_cmp_ps(sum, r, _CMP_LE_OQ))) & LaneMask(blocks, g, 8);
    __m256i lanes = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kLaneTable.lanes[mask])));
    __m256i first = _mm256_slli_epi32(_mm256_add_epi32(lanes, _mm256_set1_epi32(int(g))), 3);  // kBlock * block
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + found), first);
    found += kLaneTable.count[mask];
  }
  return found;
}

// SpringSse over a multiple of 24 floats (eight vertices, three registers); `lo` and `hi`
// hold eight (x, y, z) slots here.
__attribute__((target("avx2"))) void SpringAvx2(float* __restrict xp, const float* __restrict x0, float* __restrict vp,
                                                size_t count, float u, float k, float dt, float keep, float step,
                                                float* lo, float* hi, float* bad, float* moved) {
  const __m256 uu = _mm256_set1_ps(u), kk = _mm256_set1_ps(k), td = _mm256_set1_ps(dt);
  const __m256 kp = _mm256_set1_ps(keep), st = _mm256_set1_ps(step);
  __m256 mn[3], mx[3];
  __m256 nf = _mm256_loadu_ps(bad), ch = _mm256_loadu_ps(moved);
  for (int c = 0; c < 3; ++c) mn[c] = _mm256_loadu_ps(lo + 8 * c), mx[c] = _mm256_loadu_ps(hi + 8 * c);
  for (size_t j = 0; j < count; j += 24) {
    for (int c = 0; c < 3; ++c) {
      const size_t at = j + 8 * size_t(c);
      __m256 x = _mm256_loadu_ps(xp + at);
      __m256 pull = _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(x, _mm256_loadu_ps(x0 + at)), uu), kk), td);
      __m256 vel = _mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(vp + at), pull), kp);
      _mm256_storeu_ps(vp + at, vel);
      const __m256 was = x;
      x = _mm256_add_ps(x, _mm256_mul_ps(vel, st));
      _mm256_storeu_ps(xp + at, x);
      ch = _mm256_or_ps(ch, _mm256_xor_ps(x, was));
      mn[c] = _mm256_min_ps(x, mn[c]);
      mx[c] = _mm256_max_ps(x, mx[c]);
      nf = _mm256_or_ps(nf, _mm256_sub_ps(x, x));
    }
  }
  for (int c = 0; c < 3; ++c) _mm256_storeu_ps(lo + 8 * c, mn[c]), _mm256_storeu_ps(hi + 8 * c, mx[c]);
  _mm256_storeu_ps(bad, nf);
  _mm256_storeu_ps(moved, ch);
}
#endif  // AVX2

// The drag over the blocks in `blocks` (first vertexes; when null blocks 0 .. count-1):
// all distances first, then the falloff of the blocks within reach.
void DragBlocks(const Vector3* x, Vector3* v, const uint32_t* blocks, size_t count, const Vector3& local, float u,
                float sigma, float force, float dt, const Vector3& dir) {
  const float* xp = reinterpret_cast<const float*>(x);
  float* vp = reinterpret_cast<float*>(v);
  const SigmaDivisor divisor(sigma);
  DragScratch& scratch = Scratch(count);
#if defined(SLIMETOY_SOFTBODY_AVX2)
  if (HasAvx2()) {
    ReachedAvx2(xp, blocks, count, local, u, ReachOf(sigma), scratch);
    const size_t live = scratch.Compact(count);
    if (divisor.exact)
      FalloffAvx2<true>(scratch, live, vp, force, dt, divisor, dir);
    else
      FalloffAvx2<false>(scratch, live, vp, force, dt, divisor, dir);
    return;
  }
#endif
  ReachedSse(xp, blocks, count, local, u, ReachOf(sigma), scratch);
  const size_t live = scratch.Compact(count);
  const Falloff4 f = MakeFalloff4(force, dt, divisor, dir);
  if (divisor.exact)
    FalloffSse<true>(scratch, live, vp, f);
  else
    FalloffSse<false>(scratch, live, vp, f);
}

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
  const Vector3 local = transform()->InverseTransformPoint(startPoint);
  const Vector3 dir = engine::Normalized(offset);
  const float dt = engine::Time::deltaTime();
  // Several touch pairs of one physics step drag over the same, unchanged vertices: from
  // the second one on, the blocks out of reach are told apart by their boxes.
  const bool again = mesh == dragMesh_ && mesh->version == dragVersion_ && mesh->vertices.data() == dragVertices_;
  dragMesh_ = mesh;
  dragVersion_ = mesh->version;
  dragVertices_ = mesh->vertices.data();
  if (!again) dragBoxesFresh_ = false;
  if (again && DragWithinBoxes(local, dir, dt)) return;
  AddDragVelocities(mesh->vertices.data(), vertexVelocities.data(), vertexVelocities.size(), local, dir, force,
                    uniformScale, sigma, dt);
}

void PsoftBody::AddDragVelocities(const Vector3* x, Vector3* v, size_t n, const Vector3& local, const Vector3& dir,
                                  float force, float uniformScale, float sigma, float dt) {
  FlushSubnormals flush;
  size_t done = 0;
#if defined(__SSE2__)
  const size_t blocks = n / kBlock;
  DragBlocks(x, v, nullptr, blocks, local, uniformScale, sigma, force, dt, dir);
  done = blocks * kBlock;
#endif
  DragScalar(x, v, done, n, local, uniformScale, sigma, force, dt, dir);
}

bool PsoftBody::DragWithinBoxes(const Vector3& local, const Vector3& dir, float dt) {
#if defined(__SSE2__)
  const size_t n = vertexVelocities.size();
  const size_t blocks = n / kBlock;
  if (blocks == 0 || !std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z)) return false;
  FlushSubnormals flush;
  const Vector3* x = dragVertices_;
  if (!dragBoxesFresh_) {
    BuildDragBoxes(x);
    dragBoxesFresh_ = true;
  }
  // A vertex feels the drag when its distance is within the fourth root of the reach,
  // over uniformScale. The test runs on boxes and in unscaled units, so it is widened by
  // far more than its own rounding (a few ulp of the coordinates): every block it drops
  // has only vertices whose weight the falloff takes as exactly 0.
  const float radius = std::sqrt(std::sqrt(ReachOf(sigma))) / std::fabs(uniformScale);
  const float size = std::max({std::fabs(local.x), std::fabs(local.y), std::fabs(local.z)}) + dragBoxScale_;
  const float widened = radius * 1.00001f + 1e-5f * size;
  const float limit = widened * widened;
  // No finite reach (a zero scale, a NaN setting or displacement): every block is tested.
  if (!(limit < INFINITY)) return false;
  const size_t stride = dragBoxStride_;
  DragScratch& scratch = Scratch(blocks);
  size_t found;
#if defined(SLIMETOY_SOFTBODY_AVX2)
  if (HasAvx2())
    found = BoxCandidatesAvx2(dragBoxes_.data(), stride, blocks, local, limit, scratch.candidates.data());
  else
#endif
    found = BoxCandidatesSse(dragBoxes_.data(), stride, blocks, local, limit, scratch.candidates.data());
  DragBlocks(x, vertexVelocities.data(), scratch.candidates.data(), found, local, uniformScale, sigma, force, dt, dir);
  DragScalar(x, vertexVelocities.data(), blocks * kBlock, n, local, uniformScale, sigma, force, dt, dir);
  return true;
#else
  (void)local, (void)dir, (void)dt;
  return false;
#endif
}

void PsoftBody::BuildDragBoxes(const Vector3* x) {
#if defined(__SSE2__)
  const Vector3* x0 = originalMesh->vertices.data();
  const size_t blocks = vertexVelocities.size() / kBlock;
  const size_t stride = (blocks + 7) / 8 * 8;
  float* box = nullptr;
  if (dragBoxRest_ != x0 || dragBoxStride_ != stride) {
    // The rest boxes never change; padding boxes are empty and so never within reach. A
    // rest mesh with a coordinate that is not finite leaves the scale NaN: no box test then.
    dragBoxes_.assign(7 * stride, 0.0f);
    box = dragBoxes_.data();
    float scale = 0;
    for (size_t b = 0; b < stride; ++b) {
      Vector3 lo(INFINITY), hi(-INFINITY);
      for (size_t i = kBlock * b; b < blocks && i < kBlock * (b + 1); ++i) {
        lo = glm::min(lo, x0[i]);
        hi = glm::max(hi, x0[i]);
      }
      for (int c = 0; c < 3; ++c) {
        box[size_t(c) * stride + b] = lo[c];
        box[size_t(3 + c) * stride + b] = hi[c];
      }
      if (b >= blocks) continue;
      for (size_t i = kBlock * b; i < kBlock * (b + 1); ++i)
        if (!std::isfinite(x0[i].x) || !std::isfinite(x0[i].y) || !std::isfinite(x0[i].z)) scale = NAN;
      scale = std::isnan(scale) ? scale
                                : std::max({scale, std::fabs(lo.x), std::fabs(lo.y), std::fabs(lo.z), std::fabs(hi.x),
                                            std::fabs(hi.y), std::fabs(hi.z)});
    }
    dragRestScale_ = scale;
    dragBoxRest_ = x0;
    dragBoxStride_ = stride;
  }
  box = dragBoxes_.data();
  float* grow = box + 6 * stride;
  const float* xp = reinterpret_cast<const float*>(x);
  const float* rp = reinterpret_cast<const float*>(x0);
  size_t done = 0;
#if defined(SLIMETOY_SOFTBODY_AVX2)
  if (HasAvx2()) done = BlockDisplacementAvx2(xp, rp, blocks, grow);
#endif
  BlockDisplacementSse(xp, rp, done, blocks - done, grow);
  // A vertex with a NaN coordinate drops out of its block's maximum; it is never within
  // reach either.
  float most = 0;
  for (size_t b = 0; b < blocks; ++b) most = std::max(most, grow[b]);
  dragBoxScale_ = dragRestScale_ + most;
#else
  (void)x;
#endif
}

void PsoftBody::UpdateVertexOnce() {
  Mesh* mesh = MeshForWrite();
  if (!mesh) return;
  dragMesh_ = nullptr;
  // The normals of a dented mesh multiply the tiny offsets at the edge of the falloff too.
  FlushSubnormals flush;
  bool putBack = false, moved = true;
  mesh->bounds = SpringVertices(mesh->vertices.data(), originalMesh->vertices.data(), vertexVelocities.data(),
                                vertexVelocities.size(), springForce, damping, uniformScale, engine::Time::deltaTime(),
                                &putBack, &moved);
  if (putBack) PutBackAtRest(*mesh, "the spring step");
  // A sheet that did not move since this step's own last write already has these bounds
  // and normals: it keeps its version, so neither the GPU copy nor the window's frame is
  // made again. Any other write in between is followed by the full write.
  if (!moved && mesh == springMesh_ && mesh->version == springVersion_) return;
  mesh->MarkChanged();
  mesh->RecalculateNormals();
  springMesh_ = mesh;
  springVersion_ = mesh->version;
}

bool PsoftBody::AllFinite(const Vector3* vertices, size_t count) {
  const float* p = reinterpret_cast<const float*>(vertices);
  const size_t n = 3 * count;
  size_t i = 0;
#if defined(__SSE2__)
  // x - x is 0 for a finite x and NaN otherwise; the ORed bits keep any NaN.
  __m128 bad = _mm_setzero_ps();
  for (; i + 4 <= n; i += 4) {
    const __m128 v = _mm_loadu_ps(p + i);
    bad = _mm_or_ps(bad, _mm_sub_ps(v, v));
  }
  if (_mm_movemask_ps(_mm_cmpunord_ps(bad, bad)) != 0) return false;
#endif
  for (; i < n; ++i)
    if (!std::isfinite(p[i])) return false;
  return true;
}

void PsoftBody::PutBackAtRest(Mesh& mesh, const char* what) {
  if (!reportedNotFinite_) {
    reportedNotFinite_ = true;
    engine::Log::Error("PsoftBody on " + gameObject()->path() + ": " + what +
                       " gave vertices that are not finite (force " + std::to_string(force) + ", springForce " +
                       std::to_string(springForce) + ", damping " + std::to_string(damping) + ", uniformScale " +
                       std::to_string(uniformScale) + ", sigma " + std::to_string(sigma) +
                       "); the sheet is put back at rest");
  }
  dragMesh_ = nullptr;
  mesh.SetVertices(originalMesh->vertices);
  mesh.RecalculateBounds();
  std::fill(vertexVelocities.begin(), vertexVelocities.end(), Vector3(0));
  std::fill(vertexAcc.begin(), vertexAcc.end(), Vector3(0));
}

void PsoftBody::UseBaselineKernelsForTesting(bool baseline) { g_baselineKernels = baseline; }

engine::Bounds PsoftBody::SpringVertices(Vector3* positions, const Vector3* rest, Vector3* velocities, size_t n,
                                         float springForce, float damping, float uniformScale, float dt, bool* putBack,
                                         bool* moved) {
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
  float bad[8] = {0, 0, 0, 0, 0, 0, 0, 0};      // x - x of the new positions, ORed
  float changed[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // new ^ old bits of the positions, ORed
  size_t j = 0;
#if defined(__SSE2__)
#if defined(SLIMETOY_SOFTBODY_AVX2)
  if (HasAvx2()) {
    j = count - count % 24;
    SpringAvx2(xp, x0, vp, j, u, k, dt, keep, step, lo, hi, bad, changed);
  }
#endif
  const size_t blocks = count - (count - j) % 12;
  SpringSse(xp + j, x0 + j, vp + j, blocks - j, u, k, dt, keep, step, lo, hi, bad, changed);
  j = blocks;
#endif
  const size_t tail = j;  // a whole vertex: j is a multiple of 12
  bool finite = true;
  for (float b : bad) finite = finite && b == 0;
  uint32_t bits = 0;
  for (float c : changed) bits |= std::bit_cast<uint32_t>(c);
  for (; j < count; ++j) {
    float vel = vp[j] - (xp[j] - x0[j]) * u * k * dt;
    vel = vel * keep;
    vp[j] = vel;
    const float was = xp[j];
    xp[j] = was + vel * step;
    bits |= std::bit_cast<uint32_t>(xp[j]) ^ std::bit_cast<uint32_t>(was);
    finite = finite && std::isfinite(xp[j]);
  }
  // Positions put back at rest below have moved too.
  if (moved) *moved = bits != 0 || !finite;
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
  if (!finite) {
    std::copy(rest, rest + n, positions);
    std::fill(velocities, velocities + n, Vector3(0));
    if (putBack) *putBack = true;
    mn = Vector3(INFINITY);
    mx = Vector3(-INFINITY);
    for (size_t i = 0; i < n; ++i) {
      mn = glm::min(mn, rest[i]);
      mx = glm::max(mx, rest[i]);
    }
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
  dragMesh_ = nullptr;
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
  dragMesh_ = nullptr;
  scratch_ = mesh->vertices;
  if (CurClickVertices) {
    const float f = engine::Clamp01(t);
    const Vector3* x0 = originalMesh->vertices.data();
    for (size_t i = 0; i < scratch_.size(); ++i)
      if (!CurClickVertices->count(int(i))) scratch_[i] = engine::Lerp(scratch_[i], x0[i], f);
  }
  if (!AllFinite(scratch_.data(), scratch_.size())) {
    PutBackAtRest(*mesh, "moving toward the rest mesh");
    if (recalculateNormals) mesh->RecalculateNormals();
    return;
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
  dragMesh_ = nullptr;
  if (vertices.size() != mesh->vertices.size()) {
    engine::Log::Error("PsoftBody: " + std::to_string(vertices.size()) + " vertices given for a mesh of " +
                       std::to_string(mesh->vertices.size()) + "; mesh left unchanged");
    return;
  }
  if (!AllFinite(vertices.data(), vertices.size()))
    PutBackAtRest(*mesh, "a deformation");
  else if (&vertices == &mesh->vertices)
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
