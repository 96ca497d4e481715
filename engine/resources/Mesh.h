#pragma once
// Triangle mesh: vertices, normals, uv, triangles per submesh, bounds. Local space.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/resources/Asset.h"

namespace engine {

// Which triangles touch which vertex, prepared once per triangle list for the plain
// normal recomputation. Immutable once built; clones of a mesh share it.
struct MeshNormalTopology;

class Mesh : public Asset {
 public:
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  // Index triples per submesh. Code that edits these in place (or assigns lists of the
  // same sizes) must call MarkTopologyChanged() afterwards; SetTriangles does it.
  std::vector<std::vector<int>> submeshes;
  Bounds bounds;
  uint64_t version = 1;  // bumped on every geometry change, so colliders and renderers rebuild

  int vertexCount() const { return int(vertices.size()); }
  int subMeshCount() const { return int(submeshes.size()); }
  const std::vector<int>& GetTriangles(int submesh) const { return submeshes.at(submesh); }
  std::vector<int> triangles() const;  // every submesh, concatenated

  void SetVertices(const std::vector<Vector3>& v);
  void SetVertices(const Vector3* v, size_t count);
  void SetTriangles(std::vector<int> indices, int submesh);
  void RecalculateBounds();
  // Area-weighted face normals summed per vertex index and normalised; vertices that
  // share a position but not an index are not merged, vertices in no triangle get
  // (0, 0, 0) and triangles with an index out of range are skipped. The triangle
  // topology is prepared on the first call and reused while the triangles stay the
  // same, so per-frame calls on a deforming mesh only redo the arithmetic.
  void RecalculateNormals();
  void MarkChanged() { ++version; }
  // Drops what RecalculateNormals prepared from the triangles; also bumps version.
  void MarkTopologyChanged();
  // Bumped by SetTriangles and MarkTopologyChanged.
  uint64_t topologyVersion() const { return topologyVersion_; }

  std::shared_ptr<Mesh> Clone() const;  // a per-object copy

 private:
  // The prepared topology still describes `submeshes` and the vertex count.
  bool NormalTopologyFits() const;

  uint64_t topologyVersion_ = 1;
  std::shared_ptr<const MeshNormalTopology> normalTopology_;
  // What the topology was checked against: topologyVersion_ and each submesh's storage.
  uint64_t normalTopologyVersion_ = 0;
  std::vector<const int*> normalTopologyStorage_;
};

// Plain normal recomputation over raw arrays, same result as Mesh::RecalculateNormals
// but without a prepared topology (regular grids are still recognised on the fly).
// `normalsOut` holds vertexCount entries and may not alias `vertices`.
void ComputePlainNormals(const Vector3* vertices, size_t vertexCount, const std::vector<std::vector<int>>& submeshes,
                         Vector3* normalsOut);

}  // namespace engine
