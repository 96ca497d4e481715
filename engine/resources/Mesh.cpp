#include "engine/resources/Mesh.h"

#include <cmath>
#include <cstring>

namespace engine {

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
  MarkChanged();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  Vector3 mn = vertices[0], mx = vertices[0];
  for (const Vector3& v : vertices) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  bounds = Bounds::FromMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
  normals.resize(vertices.size());
  ComputePlainNormals(vertices.data(), vertices.size(), submeshes, normals.data());
  MarkChanged();
}

std::shared_ptr<Mesh> Mesh::Clone() const {
  auto m = std::make_shared<Mesh>(*this);
  m->path.clear();
  m->version = 1;
  return m;
}

void ComputePlainNormals(const Vector3* v, size_t n, const std::vector<std::vector<int>>& submeshes, Vector3* out) {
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

}  // namespace engine
