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

Rigidbody* Collider::attachedRigidbody() const { return gameObject()->GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() {
  if (Engine* e = Engine::TryGet()) e->physics().Register(this);
}
void Collider::OnDisable() {
  if (Engine* e = Engine::TryGet()) e->physics().Unregister(this);
}
void Collider::OnDestroy() {
  if (Engine* e = Engine::TryGet()) e->physics().Unregister(this);
}

namespace {
// World AABB of a local box under a transform.
Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
  Vector3 c = Vector3(m * Vector4(local.center, 1));
  Vector3 e(0);
  for (int axis = 0; axis < 3; ++axis) {
    Vector3 col = Vector3(m[axis]) * local.extents[axis];
    e += glm::abs(col);
  }
  return {c, e};
}

// Slab test in a space where the box is axis aligned.
bool RayBox(const Vector3& o, const Vector3& d, const Vector3& mn, const Vector3& mx, float& tNear, int& axisOut,
            float& signOut) {
  float t0 = -std::numeric_limits<float>::infinity(), t1 = std::numeric_limits<float>::infinity();
  axisOut = 0;
  signOut = -1;
  for (int a = 0; a < 3; ++a) {
    if (std::abs(d[a]) < 1e-12f) {
      if (o[a] < mn[a] || o[a] > mx[a]) return false;
      continue;
    }
    float inv = 1.0f / d[a];
    float ta = (mn[a] - o[a]) * inv, tb = (mx[a] - o[a]) * inv;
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
  tNear = t0 >= 0 ? t0 : 0;
  return true;
}
}  // namespace

Bounds BoxCollider::bounds() const { return TransformBounds(transform()->localToWorldMatrix(), {center, size * 0.5f}); }

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  Matrix4x4 m = transform()->localToWorldMatrix();
  Matrix4x4 inv = glm::inverse(m);
  Vector3 o = Vector3(inv * Vector4(ray.origin, 1));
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
  float dist = glm::length(world - ray.origin);
  if (dist > maxDistance) return false;
  Vector3 n(0);
  n[axis] = sign;
  hit.point = world;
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

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  Bake();
}

void MeshCollider::Bake() {
  ++bakes_;
  verts_.clear();
  tris_.clear();
  if (!mesh_) return;
  verts_ = mesh_->vertices;
  tris_ = mesh_->triangles();
  if (verts_.empty()) {
    localBounds_ = {};
    return;
  }
  Vector3 mn = verts_[0], mx = verts_[0];
  for (auto& v : verts_) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  localBounds_ = Bounds::FromMinMax(mn, mx);
}

Bounds MeshCollider::bounds() const { return TransformBounds(transform()->localToWorldMatrix(), localBounds_); }

bool MeshCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  if (tris_.empty()) return false;
  Matrix4x4 m = transform()->localToWorldMatrix();
  Matrix4x4 inv = glm::inverse(m);
  Vector3 o = Vector3(inv * Vector4(ray.origin, 1));
  Vector3 d = Vector3(inv * Vector4(ray.direction, 0));
  float tBox;
  int axis;
  float sign;
  Vector3 pad(1e-4f);
  if (!RayBox(o, d, localBounds_.min() - pad, localBounds_.max() + pad, tBox, axis, sign)) return false;

  // Two-sided Moller-Trumbore over every triangle; t is in local ray units.
  float best = std::numeric_limits<float>::infinity();
  int bestTri = -1;
  size_t n = tris_.size() - tris_.size() % 3;
  for (size_t i = 0; i < n; i += 3) {
    const Vector3& a = verts_[tris_[i]];
    const Vector3& b = verts_[tris_[i + 1]];
    const Vector3& c = verts_[tris_[i + 2]];
    Vector3 e1 = b - a, e2 = c - a;
    Vector3 p = glm::cross(d, e2);
    float det = glm::dot(e1, p);
    if (std::abs(det) < 1e-12f) continue;
    float invDet = 1.0f / det;
    Vector3 s = o - a;
    float u = glm::dot(s, p) * invDet;
    if (u < 0 || u > 1) continue;
    Vector3 q = glm::cross(s, e1);
    float v = glm::dot(d, q) * invDet;
    if (v < 0 || u + v > 1) continue;
    float t = glm::dot(e2, q) * invDet;
    if (t >= 0 && t < best) {
      best = t;
      bestTri = int(i / 3);
    }
  }
  if (bestTri < 0) return false;
  Vector3 local = o + d * best;
  Vector3 world = Vector3(m * Vector4(local, 1));
  float dist = glm::length(world - ray.origin);
  if (dist > maxDistance) return false;
  const Vector3& a = verts_[tris_[bestTri * 3]];
  const Vector3& b = verts_[tris_[bestTri * 3 + 1]];
  const Vector3& c = verts_[tris_[bestTri * 3 + 2]];
  Vector3 ln = glm::cross(b - a, c - a);
  Vector3 wn = Normalized(Vector3(glm::transpose(inv) * Vector4(ln, 0)));
  if (glm::dot(wn, ray.direction) > 0) wn = -wn;
  hit.point = world;
  hit.normal = wn;
  hit.distance = dist;
  hit.collider = const_cast<MeshCollider*>(this);
  hit.triangleIndex = bestTri;
  return true;
}

}  // namespace engine
