#pragma once
// Distance and easing helpers for the intro's shapes. Distances are signed where it
// makes sense (negative inside) and in the units of the points given.

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace introgen::Sdf {

constexpr float kPi = 3.14159265358979f;

inline float Smoothstep(float edge0, float edge1, float x) {
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Coverage of a pixel by a shape whose edge is `distancePx` away (negative inside).
inline float Coverage(float distancePx) { return std::clamp(0.5f - distancePx, 0.0f, 1.0f); }

inline float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  glm::vec2 ab = b - a;
  float len2 = glm::dot(ab, ab);
  float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

// Distance to a circular arc of radius `r` around `c`, counterclockwise from `from`
// to `to` (radians, to >= from).
inline float Arc(glm::vec2 p, glm::vec2 c, float r, float from, float to) {
  glm::vec2 d = p - c;
  float rel = std::fmod(std::atan2(d.y, d.x) - from, 2 * kPi);
  if (rel < 0) rel += 2 * kPi;
  if (rel <= to - from) return std::fabs(glm::length(d) - r);
  glm::vec2 e0 = c + r * glm::vec2(std::cos(from), std::sin(from));
  glm::vec2 e1 = c + r * glm::vec2(std::cos(to), std::sin(to));
  return std::min(glm::length(p - e0), glm::length(p - e1));
}

// Signed distance to an axis-aligned ellipse around the origin (first-order, exact
// enough near the edge for anti-aliasing).
inline float Ellipse(glm::vec2 p, glm::vec2 radii) {
  glm::vec2 q = p / radii;
  float e = glm::length(q);
  if (e < 1e-6f) return -std::min(radii.x, radii.y);
  glm::vec2 grad = q / (radii * e);
  return (e - 1) / glm::length(grad);
}

inline glm::vec2 Rotate(glm::vec2 p, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Overshooting ease from 0 to 1.
inline float EaseOutBack(float t, float overshoot = 1.9f) {
  t = std::clamp(t, 0.0f, 1.0f) - 1;
  return 1 + t * t * ((overshoot + 1) * t + overshoot);
}

}  // namespace introgen::Sdf
