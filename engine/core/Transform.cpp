/*
 * Converts between local and world space by walking up the parent chain on each call. Only the
 * local position, rotation and scale are stored, so there is no cached world state to refresh
 * after a change or a re-parenting. World setters convert their argument into the parent's space
 * and store the result locally. Hierarchy calls are forwarded to the GameObject, which holds the
 * links.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace engine {

Transform* Transform::parent() const {
  GameObject* p = gameObject()->parent();
  return p ? p->transform() : nullptr;
}

Matrix4x4 Transform::localMatrix() const {
  // Scale applies first, then rotation, then translation. With scale 2, no rotation and position
  // (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
  Matrix4x4 m = glm::translate(Matrix4x4(1), localPosition) * glm::mat4_cast(localRotation);
  return glm::scale(m, localScale);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 m = localMatrix();
  // Each ancestor multiplies from the left, so the root's matrix is applied last.
  for (Transform* p = parent(); p; p = p->parent()) m = p->localMatrix() * m;
  return m;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
  Transform* p = parent();
  return p ? Vector3(p->localToWorldMatrix() * Vector4(localPosition, 1)) : localPosition;
}

void Transform::SetPosition(const Vector3& world) {
  Transform* p = parent();
  // Inverts the parent's matrix, so no ancestor may have a zero scale.
  localPosition = p ? Vector3(p->worldToLocalMatrix() * Vector4(world, 1)) : world;
}

Quaternion Transform::rotation() const {
  Quaternion q = localRotation;
  for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation * q;
  return q;
}

void Transform::SetRotation(const Quaternion& world) {
  Transform* p = parent();
  // Undoes the parent's rotation, so that rotation() multiplies back to the requested value.
  localRotation = p ? glm::inverse(p->rotation()) * world : world;
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale;
  for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale;
  return s;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return Vector3(localToWorldMatrix() * Vector4(local, 1));
}
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(worldToLocalMatrix() * Vector4(world, 1));
}
Vector3 Transform::TransformDirection(const Vector3& local) const { return rotation() * local; }
Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
  return glm::inverse(rotation()) * world;
}
Vector3 Transform::TransformVector(const Vector3& local) const {
  // The zero w drops translation: moving the object leaves the result unchanged, while scale still
  // counts.
  return Vector3(localToWorldMatrix() * Vector4(local, 0));
}

int Transform::childCount() const { return gameObject()->childCount(); }

Transform* Transform::GetChild(int index) const {
  GameObject* c = gameObject()->GetChild(index);
  return c ? c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* c = gameObject()->FindChild(path);
  return c ? c->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  gameObject()->SetParent(parent ? parent->gameObject() : nullptr, worldPositionStays);
}

int Transform::GetSiblingIndex() const { return gameObject()->GetSiblingIndex(); }
void Transform::SetSiblingIndex(int index) { gameObject()->SetSiblingIndex(index); }
// An index beyond any real sibling count, meant to land at the end.
void Transform::SetAsLastSibling() { gameObject()->SetSiblingIndex(1 << 30); }

}  // namespace engine
