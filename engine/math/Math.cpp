#include "engine/math/Math.h"

#include <algorithm>

namespace engine {

Vector3 ToEuler(const Quaternion& q) {
  // Inverse of FromEuler: R = Ry * Rx * Rz. Pitch comes from atan2 rather than asin,
  // and everything is worked in double: near +-90 degrees of pitch (a camera looking
  // straight down) the angles come from tiny matrix entries.
  glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
  // m[col][row]
  double sx = -m[2][1];
  double cx = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
  double x = std::atan2(sx, cx);
  double y, z;
  if (cx > 1e-12) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: only yaw and roll together are defined; put it all in yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](double rad) {
    float d = std::fmod(float(rad * (180.0 / 3.14159265358979323846)), 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d + 0.0f;  // no -0
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = Normalized(from), b = Normalized(to);
  if (SqrMagnitude(a) == 0 || SqrMagnitude(b) == 0) return QuaternionIdentity();
  float d = glm::dot(a, b);
  if (d >= 1.0f - 1e-6f) return QuaternionIdentity();
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = glm::cross(Vector3(1, 0, 0), a);
    if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(Vector3(0, 1, 0), a);
    return glm::angleAxis(3.14159265f, glm::normalize(axis));
  }
  return glm::rotation(a, b);
}

bool Bounds::Contains(const Vector3& p) const {
  Vector3 mn = min(), mx = max();
  return p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y && p.z <= mx.z;
}

void Bounds::Encapsulate(const Vector3& p) {
  Vector3 mn = glm::min(min(), p), mx = glm::max(max(), p);
  *this = FromMinMax(mn, mx);
}

}  // namespace engine
