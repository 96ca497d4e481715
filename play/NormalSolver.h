#pragma once
// Smoothing-angle normals: vertices at the same position (several indexes, e.g. along
// UV seams) share their normal where the faces meeting there bend by less than the
// angle, and keep a crease where they bend more. Main thread or any thread that owns
// the mesh; no shared state.

#include <cstddef>
#include <cstdint>

#include "engine/math/Math.h"

namespace engine {
class Mesh;
}

// Position key: each coordinate times kScale, rounded to the nearest integer (halves to
// even). Vertices whose three integers match are at the same position.
struct VertexKey {
  static constexpr float kScale = 100000.0f;

  int64_t x = 0;
  int64_t y = 0;
  int64_t z = 0;

  VertexKey() = default;
  explicit VertexKey(const engine::Vector3& position);
  bool operator==(const VertexKey&) const = default;

  // FNV-1a over the three integers, 64-bit, halves folded by xor.
  size_t Hash() const;
  struct Hasher {
    size_t operator()(const VertexKey& key) const { return key.Hash(); }
  };
};

class NormalSolver {
 public:
  // Replaces mesh.normals (one per vertex) and marks the mesh changed. For each
  // triangle corner, the normal is the normalised sum of the face normals of every
  // triangle that uses the same vertex index, plus those of the other triangles at the
  // same position whose face normal is within `angleDegrees` of this corner's face.
  // When a vertex index has several corners, its last corner in triangle order decides.
  // Vertices used by no triangle get the zero vector. Triangles with an index out of
  // range are skipped.
  static void RecalculateNormals(engine::Mesh& mesh, float angleDegrees);
};
