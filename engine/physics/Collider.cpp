/*
 * Gives box and triangle-mesh shapes their ray tests and world bounds, and adds or removes
 * colliders in the physics list as they are enabled, disabled or destroyed. Both ray tests carry
 * the world ray into local space with the inverse matrix, find the entry parameter there, and
 * bring the point back to measure distance in world units. The mesh shape works on baked copies:
 * assigning a mesh fills the vertices, the valid triangles and a node tree, and ray casts walk
 * that tree. Until a bake finds a valid triangle, rays miss the mesh shape.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"

namespace engine {

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* Collision::gameObject() const { return collider ? collider->gameObject() : nullptr; }

// The search runs on each call, so a collider moved under another body needs no update here.
Rigidbody* Collider::attachedRigidbody() const { return gameObject()->GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() {
  if (Engine* e = Engine::TryGet()) e->physics().Register(this);
}
void Collider::OnDisable() {
  if (Engine* e = Engine::TryGet()) e->physics().Unregister(this);
}
void Collider::OnDestroy() {
  // Repeating the removal after OnDisable does no harm, because Unregister ignores a pointer that
  // is not in the list.
  if (Engine* e = Engine::TryGet()) e->physics().Unregister(this);
}

namespace {
// World AABB of a local box under a transform.
Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
  Vector3 c = Vector3(m * Vector4(local.center, 1));
  Vector3 e(0);
  // Each column is a local axis in world space; summing their absolute values, scaled by the
  // half-size, gives the tightest box around the rotated one. Extents (1, 1, 1) turned 45 degrees
  // about z become about (1.41, 1.41, 1).
  for (int axis = 0; axis < 3; ++axis) {
    Vector3 col = Vector3(m[axis]) * local.extents[axis];
    e += glm::abs(col);
  }
  return {c, e};
}

// Slab test in a space where the box is axis aligned.
bool RayBox(const Vector3& o, const Vector3& d, const Vector3& mn, const Vector3& mx, float& tNear, int& axisOut,
            float& signOut) {
  // t0 is the latest entry and t1 the earliest exit over the three slabs; the ray crosses the box
  // only while t0 <= t1.
  float t0 = -std::numeric_limits<float>::infinity(), t1 = std::numeric_limits<float>::infinity();
  axisOut = 0;
  signOut = -1;
  for (int a = 0; a < 3; ++a) {
    // A ray parallel to this slab never crosses its planes, so it is either between them for its
    // whole length or misses. This also avoids dividing by nearly zero.
    if (std::abs(d[a]) < 1e-12f) {
      if (o[a] < mn[a] || o[a] > mx[a]) return false;
      continue;
    }
    float inv = 1.0f / d[a];
    float ta = (mn[a] - o[a]) * inv, tb = (mx[a] - o[a]) * inv;
    // The sign is the outward normal of the face entered. From x = 2 with direction -1 and a slab
    // of -0.5 to 0.5, ta is 2.5 and tb is 1.5; the swap makes 1.5 the entry, through the +x face.
    float sign = -1;
    if (ta > tb) {
      std::swap(ta, tb);
      sign = 1;
    }
    if (ta > t0) {
      t0 = ta;
      axisOut = a;
      signOut = sign;
    }
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  if (t1 < 0) return false;
  // The caller has turned away origins strictly inside, so a negative entry with an exit ahead
  // means the origin lies on the surface; that counts as a hit at 0.
  tNear = t0 >= 0 ? t0 : 0;
  return true;
}
}  // namespace

Bounds BoxCollider::bounds() const { return TransformBounds(transform()->localToWorldMatrix(), {center, size * 0.5f}); }

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  Matrix4x4 m = transform()->localToWorldMatrix();
  Matrix4x4 inv = glm::inverse(m);
  Vector3 o = Vector3(inv * Vector4(ray.origin, 1));
  // With w = 0 the translation drops out. The direction is not normalized, so a given t marks the
  // same point on the local and the world ray.
  Vector3 d = Vector3(inv * Vector4(ray.direction, 0));
  Vector3 half = size * 0.5f;
  Vector3 mn = center - half, mx = center + half;
  // A ray that starts inside the box does not hit it (it leaves, it does not enter).
  if (o.x > mn.x && o.y > mn.y && o.z > mn.z && o.x < mx.x && o.y < mx.y && o.z < mx.z) return false;
  float t;
  int axis;
  float sign;
  if (!RayBox(o, d, mn, mx, t, axis, sign)) return false;
  Vector3 localPoint = o + d * t;
  Vector3 world = Vector3(m * Vector4(localPoint, 1));
  // Measured in world space, so maxDistance holds under scaling and for a direction that is not of
  // unit length.
  float dist = glm::length(world - ray.origin);
  if (dist > maxDistance) return false;
  Vector3 n(0);
  n[axis] = sign;
  hit.point = world;
  // Normals go through the inverse transpose to stay perpendicular to the face under non-uniform
  // scale.
  hit.normal = Normalized(Vector3(glm::transpose(inv) * Vector4(n, 0)));
  hit.distance = dist;
  hit.collider = const_cast<BoxCollider*>(this);
  hit.triangleIndex = -1;
  return true;
}

void MeshCollider::Awake() {
  if (!mesh_)
    if (auto* f = gameObject()->GetComponent<MeshFilter>(); f && f->sharedMesh) SetSharedMesh(f->sharedMesh);
}

// A null mesh is allowed: the bake then empties the shape and rays miss it.
void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  Bake();
}

void MeshCollider::Bake() {
  ++bakes_;
  verts_.clear();
  tris_.clear();
  order_.clear();
  nodes_.clear();
  localBounds_ = {};
  if (!mesh_) return;
  verts_ = mesh_->vertices;
  const int n = int(verts_.size());
  // Triangles with an index out of range are dropped, as is an incomplete triple at a submesh's
  // end. Triangle numbers therefore count the kept triangles across all submeshes: if the second
  // of three is dropped, the third becomes number 1.
  for (const auto& sub : mesh_->submeshes)
    for (size_t i = 0; i + 2 < sub.size(); i += 3)
      if (sub[i] >= 0 && sub[i] < n && sub[i + 1] >= 0 && sub[i + 1] < n && sub[i + 2] >= 0 && sub[i + 2] < n)
        tris_.insert(tris_.end(), {sub[i], sub[i + 1], sub[i + 2]});
  if (verts_.empty()) return;
  Vector3 mn = verts_[0], mx = verts_[0];
  for (auto& v : verts_) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  localBounds_ = Bounds::FromMinMax(mn, mx);
  int count = int(tris_.size() / 3);
  if (count == 0) return;
  order_.resize(count);
  std::vector<Vector3> centroids(count);
  for (int t = 0; t < count; ++t) {
    order_[t] = t;
    centroids[t] = (verts_[tris_[t * 3]] + verts_[tris_[t * 3 + 1]] + verts_[tris_[t * 3 + 2]]) / 3.0f;
  }
  // Leaves are never empty, so a binary tree over count triangles has at most 2 * count - 1 nodes.
  nodes_.reserve(size_t(count) * 2);
  nodes_.push_back({});
  BuildNode(0, 0, count, centroids, 0);
}

// Fills one node for order_[first, first + count) and either leaves it as a leaf or splits it.
// Nodes are reached by index, since a reference could dangle once push_back moves the array.
void MeshCollider::BuildNode(int node, int first, int count, std::vector<Vector3>& centroids, int depth) {
  Vector3 mn(std::numeric_limits<float>::max()), mx(-std::numeric_limits<float>::max());
  // The centroid box picks the split axis; the vertex box above is the one rays are tested
  // against.
  Vector3 cmn = mn, cmx = mx;
  for (int i = first; i < first + count; ++i) {
    int t = order_[i];
    for (int k = 0; k < 3; ++k) {
      mn = glm::min(mn, verts_[tris_[t * 3 + k]]);
      mx = glm::max(mx, verts_[tris_[t * 3 + k]]);
    }
    cmn = glm::min(cmn, centroids[t]);
    cmx = glm::max(cmx, centroids[t]);
  }
  nodes_[node].min = mn;
  nodes_[node].max = mx;
  Vector3 extent = cmx - cmn;
  // When all centroids coincide no axis can separate the triangles, so they stay in one leaf even
  // if there are more than four.
  if (count <= 4 || depth >= 40 || (extent.x <= 0 && extent.y <= 0 && extent.z <= 0)) {
    nodes_[node].first = first;
    nodes_[node].count = count;
    return;
  }
  int axis = extent.x >= extent.y ? (extent.x >= extent.z ? 0 : 2) : (extent.y >= extent.z ? 1 : 2);
  int mid = first + count / 2;
  // Only the halves matter, not the order within them, so a partial sort is enough. Ten triangles
  // split 5 and 5, and each five then splits into leaves of 2 and 3.
  std::nth_element(order_.begin() + first, order_.begin() + mid, order_.begin() + first + count,
                   [&](int a, int b) { return centroids[a][axis] < centroids[b][axis]; });
  // Both children are added before either is built, which keeps the right one at left + 1;
  // building the left first would put its descendants in between.
  int left = int(nodes_.size());
  nodes_.push_back({});
  nodes_.push_back({});
  nodes_[node].first = left;
  nodes_[node].count = 0;
  BuildNode(left, first, mid - first, centroids, depth + 1);
  BuildNode(left + 1, mid, first + count - mid, centroids, depth + 1);
}

Bounds MeshCollider::bounds() const { return TransformBounds(transform()->localToWorldMatrix(), localBounds_); }

namespace {
// Entry distance of a ray into a box before `best`, or infinity when it misses.
float SlabEnter(const Vector3& o, const Vector3& inv, const Vector3& mn, const Vector3& mx, float best) {
  // Starting at 0 rejects boxes behind the origin and gives 0 for an origin inside. Ending at best
  // rejects boxes beyond the nearest hit so far.
  float t0 = 0, t1 = best;
  for (int a = 0; a < 3; ++a) {
    float ta = (mn[a] - o[a]) * inv[a], tb = (mx[a] - o[a]) * inv[a];
    if (ta > tb) std::swap(ta, tb);
    // NaN (0 * inf on a face) must not cull: such a comparison is false either way.
    if (ta > t0) t0 = ta;
    if (tb < t1) t1 = tb;
    if (t0 > t1) return std::numeric_limits<float>::infinity();
  }
  return t0;
}
}  // namespace

bool MeshCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  if (nodes_.empty()) return false;
  Matrix4x4 m = transform()->localToWorldMatrix();
  Matrix4x4 inv = glm::inverse(m);
  Vector3 o = Vector3(inv * Vector4(ray.origin, 1));
  Vector3 d = Vector3(inv * Vector4(ray.direction, 0));
  // A zero component gives an infinity here, which SlabEnter allows for.
  Vector3 invD(1.0f / d.x, 1.0f / d.y, 1.0f / d.z);
  // Triangles lying flat in an axis plane have boxes with no thickness, which rounding could make
  // a ray miss; the padding prevents that.
  const Vector3 pad(1e-4f);

  // Two-sided Moller-Trumbore; t is in local ray units. Equal distances keep the lower
  // triangle number, as a walk over all triangles in order would.
  float best = std::numeric_limits<float>::infinity();
  int bestTri = -1;
  auto testTriangle = [&](int tri) {
    const Vector3& a = verts_[tris_[tri * 3]];
    const Vector3& b = verts_[tris_[tri * 3 + 1]];
    const Vector3& c = verts_[tris_[tri * 3 + 2]];
    Vector3 e1 = b - a, e2 = c - a;
    Vector3 p = glm::cross(d, e2);
    float det = glm::dot(e1, p);
    // The ray is parallel to the triangle's plane, or the triangle has no area. Taking the
    // absolute value is what lets back faces be hit.
    if (std::abs(det) < 1e-12f) return;
    float invDet = 1.0f / det;
    Vector3 s = o - a;
    float u = glm::dot(s, p) * invDet;
    if (u < 0 || u > 1) return;
    Vector3 q = glm::cross(s, e1);
    float v = glm::dot(d, q) * invDet;
    if (v < 0 || u + v > 1) return;
    float t = glm::dot(e2, q) * invDet;
    if (t >= 0 && (t < best || (t == best && tri < bestTri))) {
      best = t;
      bestTri = tri;
    }
  };
  // Each inner node takes one entry off and puts at most two on, so with the tree's depth limit of
  // 40 the stack peaks at 41 entries.
  int stack[128];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& node = nodes_[stack[--top]];
    // The box is tested again when popped, since best may have shrunk after it was pushed.
    if (!(SlabEnter(o, invD, node.min - pad, node.max + pad, best) <= best)) continue;
    if (node.count > 0) {
      for (int i = node.first; i < node.first + node.count; ++i) testTriangle(order_[i]);
      continue;
    }
    // Nearer child last, so it is taken first.
    const Node& l = nodes_[node.first];
    const Node& r = nodes_[node.first + 1];
    float tl = SlabEnter(o, invD, l.min - pad, l.max + pad, best);
    float tr = SlabEnter(o, invD, r.min - pad, r.max + pad, best);
    const float inf = std::numeric_limits<float>::infinity();
    if (top + 2 > 128) continue;
    if (tl <= tr) {
      if (tr < inf) stack[top++] = node.first + 1;
      if (tl < inf) stack[top++] = node.first;
    } else {
      if (tl < inf) stack[top++] = node.first;
      if (tr < inf) stack[top++] = node.first + 1;
    }
  }
  if (bestTri < 0) return false;
  Vector3 local = o + d * best;
  Vector3 world = Vector3(m * Vector4(local, 1));
  float dist = glm::length(world - ray.origin);
  // Checking only the nearest hit is enough, as the others lie further along the same ray.
  if (dist > maxDistance) return false;
  const Vector3& a = verts_[tris_[bestTri * 3]];
  const Vector3& b = verts_[tris_[bestTri * 3 + 1]];
  const Vector3& c = verts_[tris_[bestTri * 3 + 2]];
  Vector3 ln = glm::cross(b - a, c - a);
  Vector3 wn = Normalized(Vector3(glm::transpose(inv) * Vector4(ln, 0)));
  // The normal is turned to face against the ray, so a hit from either side reports the side that
  // was struck.
  if (glm::dot(wn, ray.direction) > 0) wn = -wn;
  hit.point = world;
  hit.normal = wn;
  hit.distance = dist;
  hit.collider = const_cast<MeshCollider*>(this);
  hit.triangleIndex = bestTri;
  return true;
}

}  // namespace engine
