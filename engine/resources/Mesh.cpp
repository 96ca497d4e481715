#include "engine/resources/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace engine {

struct MeshNormalTopology {
  size_t vertexCount = 0;
  std::vector<size_t> submeshSizes;
  // Regular grid of gridWidth x gridHeight vertices stored row by row, whose cells, row
  // by row, are split into (i, i + w, i + 1) and (i + 1, i + w, i + w + 1). 0 otherwise.
  int gridWidth = 0;
  int gridHeight = 0;
  // Any other triangle list: the usable triangles in order, as index triples, so the
  // per-frame pass checks no index. (Gathering per vertex through an incidence list was
  // measured slower than adding into per-vertex slots in triangle order.)
  std::vector<int> faces;
};

namespace {

// Finds the grid layout described at MeshNormalTopology::gridWidth. Only complete
// triples count, as in the plain computation.
bool DetectGrid(const std::vector<std::vector<int>>& submeshes, size_t vertexCount, int& width, int& height) {
  size_t triangles = 0;
  const int* first = nullptr;
  for (const std::vector<int>& tris : submeshes) {
    if (!first && tris.size() >= 3) first = tris.data();
    triangles += tris.size() / 3;
  }
  if (!first || triangles % 2) return false;
  const int64_t w = first[1];
  if (w < 2 || first[0] != 0 || first[2] != 1) return false;
  const size_t cells = triangles / 2;
  if (cells % size_t(w - 1)) return false;
  const int64_t h = int64_t(cells / size_t(w - 1)) + 1;
  if (h > int64_t(vertexCount) || w * h > int64_t(vertexCount)) return false;
  int64_t r = 0, c = 0, t = 0;  // t: 0 for the first triangle of the cell, 1 for the second
  for (const std::vector<int>& tris : submeshes) {
    const int* p = tris.data();
    for (size_t k = 0, count = tris.size() / 3; k < count; ++k, p += 3) {
      const int64_t i = r * w + c;
      if (t == 0) {
        if (p[0] != i || p[1] != i + w || p[2] != i + 1) return false;
      } else {
        if (p[0] != i + 1 || p[1] != i + w || p[2] != i + w + 1) return false;
        if (++c == w - 1) c = 0, ++r;
      }
      t ^= 1;
    }
  }
  width = int(w);
  height = int(h);
  return true;
}

std::shared_ptr<const MeshNormalTopology> BuildTopology(const std::vector<std::vector<int>>& submeshes,
                                                        size_t vertexCount) {
  auto topology = std::make_shared<MeshNormalTopology>();
  topology->vertexCount = vertexCount;
  for (const std::vector<int>& tris : submeshes) topology->submeshSizes.push_back(tris.size());
  if (DetectGrid(submeshes, vertexCount, topology->gridWidth, topology->gridHeight)) return topology;

  std::vector<int>& faces = topology->faces;
  for (const std::vector<int>& tris : submeshes) {
    const size_t count = tris.size() - tris.size() % 3;
    for (size_t t = 0; t < count; t += 3) {
      unsigned a = unsigned(tris[t]), b = unsigned(tris[t + 1]), c = unsigned(tris[t + 2]);
      if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
      faces.insert(faces.end(), {int(a), int(b), int(c)});
    }
  }
  return topology;
}

#if defined(__SSE2__)

// Grows once to the largest mesh seen on this thread; never shrinks.
std::vector<float>& Workspace(size_t floats) {
  thread_local std::vector<float> buffer;
  if (buffer.size() < floats) buffer.resize(floats);
  return buffer;
}

constexpr size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

// Every kernel below repeats the plain computation's float operations in its order:
// edges b - a and c - a, the cross product term by term, per vertex the face normals
// added to a zero sum in triangle order, then sqrt(x*x + y*y + z*z) and three divisions.
// So the results are the same bits as the scalar loop, only computed several at a time.

// Four interleaved vertices (12 floats) to x, y and z lanes and back.
inline void Deinterleave(const float* p, __m128& x, __m128& y, __m128& z) {
  __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4), c = _mm_loadu_ps(p + 8);
  __m128 bc = _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 1, 3, 2));  // b2 b3 c1 c2
  __m128 ab = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 2, 1));  // a1 a2 b0 b1
  x = _mm_shuffle_ps(a, bc, _MM_SHUFFLE(2, 0, 3, 0));
  y = _mm_shuffle_ps(ab, bc, _MM_SHUFFLE(3, 1, 2, 0));
  z = _mm_shuffle_ps(ab, _mm_shuffle_ps(b, c, _MM_SHUFFLE(3, 0, 1, 1)), _MM_SHUFFLE(3, 2, 3, 1));
}

inline void Interleave(__m128 x, __m128 y, __m128 z, float* p) {
  __m128 xy01 = _mm_unpacklo_ps(x, y), xy23 = _mm_unpackhi_ps(x, y);
  __m128 zx01 = _mm_unpacklo_ps(z, x), zx23 = _mm_unpackhi_ps(z, x);
  __m128 yz01 = _mm_unpacklo_ps(y, z), yz23 = _mm_unpackhi_ps(y, z);
  _mm_storeu_ps(p, _mm_shuffle_ps(xy01, zx01, _MM_SHUFFLE(3, 0, 1, 0)));
  _mm_storeu_ps(p + 4, _mm_shuffle_ps(yz01, xy23, _MM_SHUFFLE(1, 0, 3, 2)));
  _mm_storeu_ps(p + 8, _mm_shuffle_ps(zx23, yz23, _MM_SHUFFLE(3, 2, 3, 0)));
}

inline void Normalise(__m128& x, __m128& y, __m128& z) {
  __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)));
  __m128 live = _mm_cmpgt_ps(len, _mm_set1_ps(1e-20f));
  x = _mm_and_ps(_mm_div_ps(x, len), live);
  y = _mm_and_ps(_mm_div_ps(y, len), live);
  z = _mm_and_ps(_mm_div_ps(z, len), live);
}

// (x, y, z, 0) without reading past the vertex. x and y are one 8-byte load, copied
// out first: vertices sit at 4-byte boundaries, and a double read through a pointer
// there would be a misaligned access.
inline __m128 LoadVertex(const float* p) {
  double xy;
  std::memcpy(&xy, p, sizeof xy);
  return _mm_movelh_ps(_mm_castpd_ps(_mm_load_sd(&xy)), _mm_load_ss(p + 2));
}

// cross(b - a, c - a) of (x, y, z, 0) vectors; the fourth lane stays 0.
inline __m128 FaceNormal(__m128 a, __m128 b, __m128 c) {
  __m128 e1 = _mm_sub_ps(b, a), e2 = _mm_sub_ps(c, a);
  __m128 e1yzx = _mm_shuffle_ps(e1, e1, _MM_SHUFFLE(3, 0, 2, 1)), e1zxy = _mm_shuffle_ps(e1, e1, _MM_SHUFFLE(3, 1, 0, 2));
  __m128 e2yzx = _mm_shuffle_ps(e2, e2, _MM_SHUFFLE(3, 0, 2, 1)), e2zxy = _mm_shuffle_ps(e2, e2, _MM_SHUFFLE(3, 1, 0, 2));
  return _mm_sub_ps(_mm_mul_ps(e1yzx, e2zxy), _mm_mul_ps(e1zxy, e2yzx));
}

// Vertices [0, n) to (x, y, z, 0) slots.
void Widen(const Vector3* v, size_t n, float* out) {
  const float* p = reinterpret_cast<const float*>(v);
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128 x, y, z, w = _mm_setzero_ps();
    Deinterleave(p + 3 * i, x, y, z);
    _MM_TRANSPOSE4_PS(x, y, z, w);
    _mm_storeu_ps(out + 4 * i, x);
    _mm_storeu_ps(out + 4 * i + 4, y);
    _mm_storeu_ps(out + 4 * i + 8, z);
    _mm_storeu_ps(out + 4 * i + 12, w);
  }
  for (; i < n; ++i) _mm_storeu_ps(out + 4 * i, LoadVertex(p + 3 * i));
}

// Normalised (x, y, z, *) sums [0, n) to interleaved normals.
void NormaliseSums(const float* sums, size_t n, Vector3* out) {
  float* o = reinterpret_cast<float*>(out);
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128 x = _mm_loadu_ps(sums + 4 * i), y = _mm_loadu_ps(sums + 4 * i + 4);
    __m128 z = _mm_loadu_ps(sums + 4 * i + 8), w = _mm_loadu_ps(sums + 4 * i + 12);
    _MM_TRANSPOSE4_PS(x, y, z, w);
    Normalise(x, y, z);
    Interleave(x, y, z, o + 3 * i);
  }
  for (; i < n; ++i) {
    const float* s = sums + 4 * i;
    float len = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    out[i] = len > 1e-20f ? Vector3(s[0] / len, s[1] / len, s[2] / len) : Vector3(0);
  }
}

// Regular grid (see MeshNormalTopology). Vertices are split into x, y and z arrays over
// the flat vertex index i = r * w + c. Cell i (the cell whose first corner is vertex i)
// gets its two face normals at i of the face arrays; the cells at c = w - 1 do not exist
// and are kept 0, as is everything outside the cell range, so every vertex simply adds
// cells i - w - 1, i - w, i - 1 and i without any border case. The zeros leave the sums
// unchanged: a sum that starts at +0 never becomes -0.
struct GridBuffers {
  static constexpr size_t kLanes = 8;  // widest kernel; the layout serves both
  size_t w, n, cells, lead, faceSize;
  float *px, *py, *pz;
  float* f[6];  // first face x y z, second face x y z; cell i at f[k][lead + i]

  GridBuffers(size_t width, size_t height) : w(width), n(width * height), cells((height - 1) * width) {
    const size_t rowSize = RoundUp(RoundUp(n, kLanes) + kLanes, 16);  // cell reads reach n + kLanes - 1
    lead = RoundUp(w + 1, kLanes);                                     // zeros in front of cell 0
    faceSize = RoundUp(lead + RoundUp(n, kLanes) + kLanes, 16);
    // 64-byte aligned, so that no aligned-offset access straddles a cache line.
    std::vector<float>& ws = Workspace(3 * rowSize + 6 * faceSize + 16);
    px = ws.data() + ((64 - (reinterpret_cast<uintptr_t>(ws.data()) & 63)) & 63) / sizeof(float);
    py = px + rowSize;
    pz = py + rowSize;
    for (int k = 0; k < 6; ++k) f[k] = pz + rowSize + k * faceSize;
    std::fill(px + n, px + rowSize, 0.0f);
    std::fill(py + n, py + rowSize, 0.0f);
    std::fill(pz + n, pz + rowSize, 0.0f);
  }

  // After the cell pass: zeros around and between the real cells.
  void ClearMissingCells() {
    for (float* fk : f) {
      std::fill(fk, fk + lead, 0.0f);
      std::fill(fk + lead + cells, fk + faceSize, 0.0f);
      for (size_t c = w - 1; c < cells; c += w) fk[lead + c] = 0.0f;
    }
  }
};

// Vertex i's triangles in triangle order: the second face of cell i - w - 1, both faces
// of cell i - w, both of cell i - 1 and the first of cell i. f1 and f2 point at cell i.
inline __m128 StencilSum(const float* f1, const float* f2, size_t w) {
  __m128 s = _mm_add_ps(_mm_setzero_ps(), _mm_loadu_ps(f2 - w - 1));
  s = _mm_add_ps(s, _mm_loadu_ps(f1 - w));
  s = _mm_add_ps(s, _mm_loadu_ps(f2 - w));
  s = _mm_add_ps(s, _mm_loadu_ps(f1 - 1));
  s = _mm_add_ps(s, _mm_loadu_ps(f2 - 1));
  return _mm_add_ps(s, _mm_loadu_ps(f1));
}

void GridNormalsSse2(const Vector3* v, GridBuffers& g, Vector3* out) {
  const size_t w = g.w, n = g.n;
  float *px = g.px, *py = g.py, *pz = g.pz;
  const float* src = reinterpret_cast<const float*>(v);
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128 x, y, z;
    Deinterleave(src + 3 * i, x, y, z);
    _mm_storeu_ps(px + i, x);
    _mm_storeu_ps(py + i, y);
    _mm_storeu_ps(pz + i, z);
  }
  for (; i < n; ++i) px[i] = src[3 * i], py[i] = src[3 * i + 1], pz[i] = src[3 * i + 2];

  // Local copies: the stores could otherwise alias the pointer table.
  float *f0 = g.f[0] + g.lead, *f1 = g.f[1] + g.lead, *f2 = g.f[2] + g.lead;
  float *f3 = g.f[3] + g.lead, *f4 = g.f[4] + g.lead, *f5 = g.f[5] + g.lead;
  for (size_t c = 0; c < g.cells; c += 4) {
    // Cell c: a = vertex c, b = c + w (next row), c = c + 1, d = c + w + 1.
    __m128 ax = _mm_loadu_ps(px + c), ay = _mm_loadu_ps(py + c), az = _mm_loadu_ps(pz + c);
    __m128 bx = _mm_loadu_ps(px + c + w), by = _mm_loadu_ps(py + c + w), bz = _mm_loadu_ps(pz + c + w);
    __m128 cx = _mm_loadu_ps(px + c + 1), cy = _mm_loadu_ps(py + c + 1), cz = _mm_loadu_ps(pz + c + 1);
    __m128 dx = _mm_loadu_ps(px + c + w + 1), dy = _mm_loadu_ps(py + c + w + 1), dz = _mm_loadu_ps(pz + c + w + 1);
    // (a, b, c)
    __m128 e1x = _mm_sub_ps(bx, ax), e1y = _mm_sub_ps(by, ay), e1z = _mm_sub_ps(bz, az);
    __m128 e2x = _mm_sub_ps(cx, ax), e2y = _mm_sub_ps(cy, ay), e2z = _mm_sub_ps(cz, az);
    _mm_storeu_ps(f0 + c, _mm_sub_ps(_mm_mul_ps(e1y, e2z), _mm_mul_ps(e1z, e2y)));
    _mm_storeu_ps(f1 + c, _mm_sub_ps(_mm_mul_ps(e1z, e2x), _mm_mul_ps(e1x, e2z)));
    _mm_storeu_ps(f2 + c, _mm_sub_ps(_mm_mul_ps(e1x, e2y), _mm_mul_ps(e1y, e2x)));
    // (c, b, d)
    e1x = _mm_sub_ps(bx, cx), e1y = _mm_sub_ps(by, cy), e1z = _mm_sub_ps(bz, cz);
    e2x = _mm_sub_ps(dx, cx), e2y = _mm_sub_ps(dy, cy), e2z = _mm_sub_ps(dz, cz);
    _mm_storeu_ps(f3 + c, _mm_sub_ps(_mm_mul_ps(e1y, e2z), _mm_mul_ps(e1z, e2y)));
    _mm_storeu_ps(f4 + c, _mm_sub_ps(_mm_mul_ps(e1z, e2x), _mm_mul_ps(e1x, e2z)));
    _mm_storeu_ps(f5 + c, _mm_sub_ps(_mm_mul_ps(e1x, e2y), _mm_mul_ps(e1y, e2x)));
  }
  g.ClearMissingCells();

  float* o = reinterpret_cast<float*>(out);
  for (i = 0; i < n; i += 4) {
    __m128 x = StencilSum(f0 + i, f3 + i, w), y = StencilSum(f1 + i, f4 + i, w), z = StencilSum(f2 + i, f5 + i, w);
    Normalise(x, y, z);
    if (i + 4 <= n) {
      Interleave(x, y, z, o + 3 * i);
    } else {
      float tail[12];
      Interleave(x, y, z, tail);
      std::memcpy(o + 3 * i, tail, (n - i) * 3 * sizeof(float));
    }
  }
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define SLIMETOY_MESH_AVX2 1

// The same three passes eight lanes wide. Interleaved data moves as two independent
// 128-bit halves, so the four-vertex shuffles above work unchanged on both halves.
__attribute__((target("avx2"))) inline __m256 LoadHalves(const float* lo, const float* hi) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(lo)), _mm_loadu_ps(hi), 1);
}

__attribute__((target("avx2"))) inline void StoreHalves(__m256 v, float* lo, float* hi) {
  _mm_storeu_ps(lo, _mm256_castps256_ps128(v));
  _mm_storeu_ps(hi, _mm256_extractf128_ps(v, 1));
}

// Eight interleaved vertices (24 floats) to x, y and z lanes and back.
__attribute__((target("avx2"))) inline void Deinterleave8(const float* p, __m256& x, __m256& y, __m256& z) {
  __m256 a = LoadHalves(p, p + 12), b = LoadHalves(p + 4, p + 16), c = LoadHalves(p + 8, p + 20);
  __m256 bc = _mm256_shuffle_ps(b, c, _MM_SHUFFLE(2, 1, 3, 2));
  __m256 ab = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 2, 1));
  x = _mm256_shuffle_ps(a, bc, _MM_SHUFFLE(2, 0, 3, 0));
  y = _mm256_shuffle_ps(ab, bc, _MM_SHUFFLE(3, 1, 2, 0));
  z = _mm256_shuffle_ps(ab, _mm256_shuffle_ps(b, c, _MM_SHUFFLE(3, 0, 1, 1)), _MM_SHUFFLE(3, 2, 3, 1));
}

__attribute__((target("avx2"))) inline void Interleave8(__m256 x, __m256 y, __m256 z, float* p) {
  __m256 xy01 = _mm256_unpacklo_ps(x, y), xy23 = _mm256_unpackhi_ps(x, y);
  __m256 zx01 = _mm256_unpacklo_ps(z, x), zx23 = _mm256_unpackhi_ps(z, x);
  __m256 yz01 = _mm256_unpacklo_ps(y, z), yz23 = _mm256_unpackhi_ps(y, z);
  StoreHalves(_mm256_shuffle_ps(xy01, zx01, _MM_SHUFFLE(3, 0, 1, 0)), p, p + 12);
  StoreHalves(_mm256_shuffle_ps(yz01, xy23, _MM_SHUFFLE(1, 0, 3, 2)), p + 4, p + 16);
  StoreHalves(_mm256_shuffle_ps(zx23, yz23, _MM_SHUFFLE(3, 2, 3, 0)), p + 8, p + 20);
}

__attribute__((target("avx2"))) inline void Normalise8(__m256& x, __m256& y, __m256& z) {
  __m256 len =
      _mm256_sqrt_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, x), _mm256_mul_ps(y, y)), _mm256_mul_ps(z, z)));
  __m256 live = _mm256_cmp_ps(len, _mm256_set1_ps(1e-20f), _CMP_GT_OQ);
  x = _mm256_and_ps(_mm256_div_ps(x, len), live);
  y = _mm256_and_ps(_mm256_div_ps(y, len), live);
  z = _mm256_and_ps(_mm256_div_ps(z, len), live);
}

__attribute__((target("avx2"))) inline __m256 StencilSum8(const float* f1, const float* f2, size_t w) {
  __m256 s = _mm256_add_ps(_mm256_setzero_ps(), _mm256_loadu_ps(f2 - w - 1));
  s = _mm256_add_ps(s, _mm256_loadu_ps(f1 - w));
  s = _mm256_add_ps(s, _mm256_loadu_ps(f2 - w));
  s = _mm256_add_ps(s, _mm256_loadu_ps(f1 - 1));
  s = _mm256_add_ps(s, _mm256_loadu_ps(f2 - 1));
  return _mm256_add_ps(s, _mm256_loadu_ps(f1));
}

__attribute__((target("avx2"))) void GridNormalsAvx2(const Vector3* v, GridBuffers& g, Vector3* out) {
  const size_t w = g.w, n = g.n;
  float *px = g.px, *py = g.py, *pz = g.pz;
  const float* src = reinterpret_cast<const float*>(v);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256 x, y, z;
    Deinterleave8(src + 3 * i, x, y, z);
    _mm256_storeu_ps(px + i, x);
    _mm256_storeu_ps(py + i, y);
    _mm256_storeu_ps(pz + i, z);
  }
  for (; i < n; ++i) px[i] = src[3 * i], py[i] = src[3 * i + 1], pz[i] = src[3 * i + 2];

  float *f0 = g.f[0] + g.lead, *f1 = g.f[1] + g.lead, *f2 = g.f[2] + g.lead;
  float *f3 = g.f[3] + g.lead, *f4 = g.f[4] + g.lead, *f5 = g.f[5] + g.lead;
  for (size_t c = 0; c < g.cells; c += 8) {
    __m256 ax = _mm256_loadu_ps(px + c), ay = _mm256_loadu_ps(py + c), az = _mm256_loadu_ps(pz + c);
    __m256 bx = _mm256_loadu_ps(px + c + w), by = _mm256_loadu_ps(py + c + w), bz = _mm256_loadu_ps(pz + c + w);
    __m256 cx = _mm256_loadu_ps(px + c + 1), cy = _mm256_loadu_ps(py + c + 1), cz = _mm256_loadu_ps(pz + c + 1);
    __m256 dx = _mm256_loadu_ps(px + c + w + 1), dy = _mm256_loadu_ps(py + c + w + 1);
    __m256 dz = _mm256_loadu_ps(pz + c + w + 1);
    __m256 e1x = _mm256_sub_ps(bx, ax), e1y = _mm256_sub_ps(by, ay), e1z = _mm256_sub_ps(bz, az);
    __m256 e2x = _mm256_sub_ps(cx, ax), e2y = _mm256_sub_ps(cy, ay), e2z = _mm256_sub_ps(cz, az);
    _mm256_storeu_ps(f0 + c, _mm256_sub_ps(_mm256_mul_ps(e1y, e2z), _mm256_mul_ps(e1z, e2y)));
    _mm256_storeu_ps(f1 + c, _mm256_sub_ps(_mm256_mul_ps(e1z, e2x), _mm256_mul_ps(e1x, e2z)));
    _mm256_storeu_ps(f2 + c, _mm256_sub_ps(_mm256_mul_ps(e1x, e2y), _mm256_mul_ps(e1y, e2x)));
    e1x = _mm256_sub_ps(bx, cx), e1y = _mm256_sub_ps(by, cy), e1z = _mm256_sub_ps(bz, cz);
    e2x = _mm256_sub_ps(dx, cx), e2y = _mm256_sub_ps(dy, cy), e2z = _mm256_sub_ps(dz, cz);
    _mm256_storeu_ps(f3 + c, _mm256_sub_ps(_mm256_mul_ps(e1y, e2z), _mm256_mul_ps(e1z, e2y)));
    _mm256_storeu_ps(f4 + c, _mm256_sub_ps(_mm256_mul_ps(e1z, e2x), _mm256_mul_ps(e1x, e2z)));
    _mm256_storeu_ps(f5 + c, _mm256_sub_ps(_mm256_mul_ps(e1x, e2y), _mm256_mul_ps(e1y, e2x)));
  }
  g.ClearMissingCells();

  float* o = reinterpret_cast<float*>(out);
  for (i = 0; i < n; i += 8) {
    __m256 x = StencilSum8(f0 + i, f3 + i, w), y = StencilSum8(f1 + i, f4 + i, w);
    __m256 z = StencilSum8(f2 + i, f5 + i, w);
    Normalise8(x, y, z);
    if (i + 8 <= n) {
      Interleave8(x, y, z, o + 3 * i);
    } else {
      float tail[24];
      Interleave8(x, y, z, tail);
      std::memcpy(o + 3 * i, tail, (n - i) * 3 * sizeof(float));
    }
  }
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

void GridNormals(const Vector3* v, size_t w, size_t h, Vector3* out) {
  GridBuffers buffers(w, h);
#if defined(SLIMETOY_MESH_AVX2)
  if (HasAvx2()) return GridNormalsAvx2(v, buffers, out);
#endif
  GridNormalsSse2(v, buffers, out);
}

// Adds the face normal of (a, b, c) to the three (x, y, z, 0) sums.
inline void AddFace(const float* wide, float* sums, size_t a, size_t b, size_t c) {
  __m128 fn = FaceNormal(_mm_loadu_ps(wide + 4 * a), _mm_loadu_ps(wide + 4 * b), _mm_loadu_ps(wide + 4 * c));
  _mm_storeu_ps(sums + 4 * a, _mm_add_ps(_mm_loadu_ps(sums + 4 * a), fn));
  _mm_storeu_ps(sums + 4 * b, _mm_add_ps(_mm_loadu_ps(sums + 4 * b), fn));
  _mm_storeu_ps(sums + 4 * c, _mm_add_ps(_mm_loadu_ps(sums + 4 * c), fn));
}

// Any triangle list, with its topology: the usable triangles' face normals added into
// per-vertex slots, in triangle order.
void TopologyNormals(const Vector3* v, size_t n, const MeshNormalTopology& topology, Vector3* out) {
  std::vector<float>& ws = Workspace(8 * n);
  float* wide = ws.data();
  float* sums = wide + 4 * n;
  Widen(v, n, wide);
  std::fill(sums, sums + 4 * n, 0.0f);
  const int* idx = topology.faces.data();
  for (size_t t = 0, count = topology.faces.size() / 3; t < count; ++t, idx += 3)
    AddFace(wide, sums, size_t(idx[0]), size_t(idx[1]), size_t(idx[2]));
  NormaliseSums(sums, n, out);
}

// Any triangle list without a topology: face normals added into per-vertex slots.
void ScatterNormals(const Vector3* v, size_t n, const std::vector<std::vector<int>>& submeshes, Vector3* out) {
  std::vector<float>& ws = Workspace(8 * n);
  float* wide = ws.data();
  float* sums = wide + 4 * n;
  Widen(v, n, wide);
  std::fill(sums, sums + 4 * n, 0.0f);
  for (const std::vector<int>& tris : submeshes) {
    const size_t count = tris.size() - tris.size() % 3;
    for (size_t t = 0; t < count; t += 3) {
      unsigned a = unsigned(tris[t]), b = unsigned(tris[t + 1]), c = unsigned(tris[t + 2]);
      if (a >= n || b >= n || c >= n) continue;
      AddFace(wide, sums, a, b, c);
    }
  }
  NormaliseSums(sums, n, out);
}

#else

void ScatterNormals(const Vector3* v, size_t n, const std::vector<std::vector<int>>& submeshes, Vector3* out) {
  for (size_t i = 0; i < n; ++i) out[i] = Vector3(0);
  for (auto& tris : submeshes) {
    size_t count = tris.size() - tris.size() % 3;
    for (size_t t = 0; t < count; t += 3) {
      unsigned a = unsigned(tris[t]), b = unsigned(tris[t + 1]), c = unsigned(tris[t + 2]);
      if (a >= n || b >= n || c >= n) continue;
      Vector3 e1 = v[b] - v[a], e2 = v[c] - v[a];
      Vector3 fn(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
      out[a] += fn;
      out[b] += fn;
      out[c] += fn;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    Vector3 s = out[i];
    float len = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    out[i] = len > 1e-20f ? s / len : Vector3(0);
  }
}

void GridNormals(const Vector3* v, size_t w, size_t h, Vector3* out) {
  std::vector<std::vector<int>> tris(1);
  for (size_t r = 0; r + 1 < h; ++r)
    for (size_t c = 0; c + 1 < w; ++c) {
      int i = int(r * w + c), s = int(w);
      tris[0].insert(tris[0].end(), {i, i + s, i + 1, i + 1, i + s, i + s + 1});
    }
  ScatterNormals(v, w * h, tris, out);
}

void TopologyNormals(const Vector3* v, size_t n, const MeshNormalTopology& topology, Vector3* out) {
  for (size_t i = 0; i < n; ++i) out[i] = Vector3(0);
  const std::vector<int>& f = topology.faces;
  for (size_t t = 0; t + 2 < f.size(); t += 3) {
    Vector3 e1 = v[f[t + 1]] - v[f[t]], e2 = v[f[t + 2]] - v[f[t]];
    Vector3 fn(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
    for (int k = 0; k < 3; ++k) out[f[t + k]] += fn;
  }
  for (size_t i = 0; i < n; ++i) {
    Vector3 s = out[i];
    float len = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    out[i] = len > 1e-20f ? s / len : Vector3(0);
  }
}

#endif

void RunTopology(const Vector3* v, size_t n, const MeshNormalTopology& topology, Vector3* out) {
  if (topology.gridWidth) {
    const size_t used = size_t(topology.gridWidth) * size_t(topology.gridHeight);
    GridNormals(v, size_t(topology.gridWidth), size_t(topology.gridHeight), out);
    std::fill(out + used, out + n, Vector3(0));
  } else {
    TopologyNormals(v, n, topology, out);
  }
}

}  // namespace

std::vector<int> Mesh::triangles() const {
  std::vector<int> all;
  for (auto& s : submeshes) all.insert(all.end(), s.begin(), s.end());
  return all;
}

void Mesh::SetVertices(const std::vector<Vector3>& v) { SetVertices(v.data(), v.size()); }

void Mesh::SetVertices(const Vector3* v, size_t count) {
  if (vertices.size() != count) vertices.resize(count);
  if (count && v != vertices.data()) std::memcpy(vertices.data(), v, count * sizeof(Vector3));
  MarkChanged();
}

void Mesh::SetTriangles(std::vector<int> indices, int submesh) {
  if (submesh < 0) return;
  if (int(submeshes.size()) <= submesh) submeshes.resize(submesh + 1);
  submeshes[submesh] = std::move(indices);
  ++topologyVersion_;
  MarkChanged();
}

void Mesh::MarkTopologyChanged() {
  ++topologyVersion_;
  normalTopology_.reset();
  MarkChanged();
}

void Mesh::RecalculateBounds() {
  const size_t n = vertices.size();
  if (n == 0) {
    bounds = {};
    return;
  }
  Vector3 mn = vertices[0], mx = vertices[0];
  size_t i = 0;
#if defined(__SSE2__)
  // Four vertices are three vectors whose lanes hold (x y z x), (y z x y), (z x y z).
  if (n >= 4) {
    const float* p = reinterpret_cast<const float*>(vertices.data());
    __m128 lo0 = _mm_loadu_ps(p), lo1 = _mm_loadu_ps(p + 4), lo2 = _mm_loadu_ps(p + 8);
    __m128 hi0 = lo0, hi1 = lo1, hi2 = lo2;
    for (i = 4; i + 4 <= n; i += 4) {
      __m128 a = _mm_loadu_ps(p + 3 * i), b = _mm_loadu_ps(p + 3 * i + 4), c = _mm_loadu_ps(p + 3 * i + 8);
      lo0 = _mm_min_ps(a, lo0), lo1 = _mm_min_ps(b, lo1), lo2 = _mm_min_ps(c, lo2);
      hi0 = _mm_max_ps(a, hi0), hi1 = _mm_max_ps(b, hi1), hi2 = _mm_max_ps(c, hi2);
    }
    float l[12], u[12];
    _mm_storeu_ps(l, lo0), _mm_storeu_ps(l + 4, lo1), _mm_storeu_ps(l + 8, lo2);
    _mm_storeu_ps(u, hi0), _mm_storeu_ps(u + 4, hi1), _mm_storeu_ps(u + 8, hi2);
    for (int k = 0; k < 4; ++k) {
      mn = glm::min(mn, Vector3(l[3 * k], l[3 * k + 1], l[3 * k + 2]));
      mx = glm::max(mx, Vector3(u[3 * k], u[3 * k + 1], u[3 * k + 2]));
    }
  }
#endif
  for (; i < n; ++i) {
    mn = glm::min(mn, vertices[i]);
    mx = glm::max(mx, vertices[i]);
  }
  bounds = Bounds::FromMinMax(mn, mx);
}

bool Mesh::NormalTopologyFits() const {
  const MeshNormalTopology* t = normalTopology_.get();
  if (!t || normalTopologyVersion_ != topologyVersion_ || t->vertexCount != vertices.size() ||
      t->submeshSizes.size() != submeshes.size() || normalTopologyStorage_.size() != submeshes.size())
    return false;
  for (size_t s = 0; s < submeshes.size(); ++s)
    if (submeshes[s].size() != t->submeshSizes[s] || submeshes[s].data() != normalTopologyStorage_[s]) return false;
  return true;
}

void Mesh::RecalculateNormals() {
  normals.resize(vertices.size());
  if (!NormalTopologyFits()) {
    normalTopology_ = BuildTopology(submeshes, vertices.size());
    normalTopologyVersion_ = topologyVersion_;
    normalTopologyStorage_.clear();
    for (const std::vector<int>& tris : submeshes) normalTopologyStorage_.push_back(tris.data());
  }
  RunTopology(vertices.data(), vertices.size(), *normalTopology_, normals.data());
  MarkChanged();
}

std::shared_ptr<Mesh> Mesh::Clone() const {
  auto m = std::make_shared<Mesh>(*this);
  m->path.clear();
  m->version = 1;
  return m;
}

void ComputePlainNormals(const Vector3* v, size_t n, const std::vector<std::vector<int>>& submeshes, Vector3* out) {
  int width = 0, height = 0;
  if (DetectGrid(submeshes, n, width, height)) {
    const size_t used = size_t(width) * size_t(height);
    GridNormals(v, size_t(width), size_t(height), out);
    std::fill(out + used, out + n, Vector3(0));
  } else {
    ScatterNormals(v, n, submeshes, out);
  }
}

}  // namespace engine
