#pragma once
// Position, rotation and scale of an object relative to its parent. Every
// GameObject has exactly one, created with it.

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Transform : public Component {
 public:
  Vector3 localPosition{0};
  Quaternion localRotation = QuaternionIdentity();
  Vector3 localScale{1};

  Vector3 localEulerAngles() const { return ToEuler(localRotation); }
  void SetLocalEulerAngles(const Vector3& deg) { localRotation = FromEuler(deg); }

  Vector3 position() const;
  void SetPosition(const Vector3& world);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 eulerAngles() const { return ToEuler(rotation()); }
  void SetEulerAngles(const Vector3& deg) { SetRotation(FromEuler(deg)); }
  // Scale of the whole parent chain, ignoring rotation skew.
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }

  Matrix4x4 localMatrix() const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const;  // rotation only
  Vector3 InverseTransformDirection(const Vector3& world) const;
  Vector3 TransformVector(const Vector3& local) const;  // rotation and scale

  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
};

}  // namespace engine
