/*
 * Rebuilds a mesh's normals in three passes: one face normal per valid triangle plus a record for
 * each of its corners, a sort of the corners by position, then a sum of fitting face normals
 * within each position group. Positions are compared through rounded integer keys, so separate
 * vertex indexes at one place fall into one group. The vertices are only read; the new normals go
 * in at the end.
 */
#include "play/NormalSolver.h"

#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/resources/Mesh.h"

using engine::Vector3;

namespace {

int64_t RoundCoordinate(float value) {
  float scaled = std::nearbyint(value * VertexKey::kScale);  // default rounding: halves to even
  // Out-of-range and NaN coordinates get fixed keys instead of an undefined conversion.
  constexpr float limit = 9.2e18f;
  if (!(scaled == scaled)) return 0;
  // The limit lies just under 2^63 (about 9.223e18), so a value passing both tests fits int64_t.
  if (scaled >= limit) return std::numeric_limits<int64_t>::max();
  if (scaled <= -limit) return std::numeric_limits<int64_t>::min();
  return int64_t(scaled);
}

}  // namespace

VertexKey::VertexKey(const Vector3& position)
    : x(RoundCoordinate(position.x)), y(RoundCoordinate(position.y)), z(RoundCoordinate(position.z)) {}

size_t VertexKey::Hash() const {
  uint64_t h = 2166136261u;
  for (int64_t v : {x, y, z}) {
    h ^= uint64_t(v);
    h *= 16777619u;
  }
  return size_t(uint32_t(h) ^ uint32_t(h >> 32));
}

void NormalSolver::RecalculateNormals(engine::Mesh& mesh, float angleDegrees) {
  const std::vector<Vector3>& v = mesh.vertices;
  const size_t n = v.size();
  // Unit normals are compared by dot product, which avoids an acos per pair: 60 degrees gives a
  // threshold of 0.5, and a larger dot means a smaller bend.
  const float threshold = std::cos(angleDegrees * 0.017453292f);

  struct Corner {
    int group;
    int triangle;
    int vertex;
  };
  std::vector<Vector3> faceNormals;
  std::vector<Corner> corners;
  std::unordered_map<VertexKey, int, VertexKey::Hasher> groupOf;
  groupOf.reserve(n);
  for (const std::vector<int>& tris : mesh.submeshes) {
    const size_t count = tris.size() - tris.size() % 3;
    for (size_t t = 0; t < count; t += 3) {
      const int i1 = tris[t], i2 = tris[t + 1], i3 = tris[t + 2];
      // The cast turns a negative index into a huge number, so one comparison covers both ends of
      // the range.
      if (unsigned(i1) >= n || unsigned(i2) >= n || unsigned(i3) >= n) continue;
      const int triangle = int(faceNormals.size());
      faceNormals.push_back(engine::Normalized(glm::cross(v[i2] - v[i1], v[i3] - v[i1])));
      for (int index : {i1, i2, i3}) {
        // The size is read before the insertion, so new positions get group numbers 0, 1, 2 and so
        // on; a known position keeps its number.
        auto [it, added] = groupOf.try_emplace(VertexKey(v[index]), int(groupOf.size()));
        corners.push_back({it->second, triangle, index});
      }
    }
  }

  // Stable bucket sort of the corners by group keeps each group in insertion order.
  const size_t groupCount = groupOf.size();
  // Counts are stored one slot late so the running sum yields start offsets: groups of 2 and 3
  // corners give {0, 2, 3}, then {0, 2, 5}, and group 1 is [2, 5).
  std::vector<int> start(groupCount + 1, 0);
  for (const Corner& c : corners) ++start[size_t(c.group) + 1];
  for (size_t g = 0; g < groupCount; ++g) start[g + 1] += start[g];
  std::vector<Corner> sorted(corners.size());
  {
    // A copy is advanced while placing corners, because `start` must still mark the group bounds
    // below.
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (const Corner& c : corners) sorted[size_t(fill[size_t(c.group)]++)] = c;
  }

  std::vector<Vector3> normals(n, Vector3(0));
  for (size_t g = 0; g < groupCount; ++g) {
    const Corner* first = sorted.data() + start[g];
    const Corner* last = sorted.data() + start[g + 1];
    for (const Corner* e = first; e != last; ++e) {
      const Vector3 own = faceNormals[size_t(e->triangle)];
      Vector3 sum(0);
      for (const Corner* f = first; f != last; ++f) {
        const Vector3 other = faceNormals[size_t(f->triangle)];
        if (f->vertex == e->vertex || glm::dot(other, own) >= threshold) sum += other;
      }
      normals[size_t(e->vertex)] = engine::Normalized(sum);
    }
  }
  mesh.normals = std::move(normals);
  mesh.MarkChanged();
}
