#pragma once
// Triangle mesh: vertices, normals, uv, triangles per submesh, bounds. Local space.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/resources/Asset.h"

namespace engine {

class Mesh : public Asset {
 public:
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<std::vector<int>> submeshes;  // index triples per submesh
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
  // share a position but not an index are not merged.
  void RecalculateNormals();
  void MarkChanged() { ++version; }

  std::shared_ptr<Mesh> Clone() const;  // a per-object copy
};

// Plain normal recomputation over raw arrays (the mesh method calls it).
void ComputePlainNormals(const Vector3* vertices, size_t vertexCount, const std::vector<std::vector<int>>& submeshes,
                         Vector3* normalsOut);

}  // namespace engine
