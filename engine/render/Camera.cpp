/*
 * Picks the main camera and converts between screen pixels, view space and world space. The
 * conversions share one path: pixels become coordinates from -1 to 1, these are scaled by half the
 * view's extent, and the transform's rotation and position carry the result into the world, or the
 * reverse. Screen size comes from Engine at each call, so nothing is cached.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace engine {

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : Engine::Get().world().FindObjectsOfType<Camera>()) {
    if (c->gameObject()->tag == "MainCamera") return c;
    if (!first) first = c;
  }
  return first;
}

float Camera::aspect() const {
  Engine& e = Engine::Get();
  // Cast before dividing, since 1920 / 1080 in integers would be 1 instead of about 1.78.
  return e.screenHeight() > 0 ? float(e.screenWidth()) / float(e.screenHeight()) : 1.0f;
}

Ray Camera::ScreenPointToRay(Vector2 p) const {
  Engine& e = Engine::Get();
  // Maps 0..width to -1..1: on an 800 pixel wide screen, x = 600 gives 0.5.
  float nx = 2.0f * p.x / float(e.screenWidth()) - 1.0f;
  float ny = 2.0f * p.y / float(e.screenHeight()) - 1.0f;
  Transform* t = transform();
  Quaternion rot = t->rotation();
  Vector3 pos = t->position();
  Ray r;
  if (orthographic) {
    Vector3 local(nx * orthographicSize * aspect(), ny * orthographicSize, nearClipPlane);
    r.origin = pos + rot * local;
    r.direction = glm::normalize(rot * Vector3(0, 0, 1));
  } else {
    // Half the view height at distance 1; a 60 degree field of view gives tan(30°), about 0.577.
    float th = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    Vector3 local(nx * th * aspect(), ny * th, 1.0f);
    // local.z is 1, so this scaling puts the origin on the near plane, not at the camera.
    r.origin = pos + rot * (local * nearClipPlane);
    r.direction = glm::normalize(rot * local);
  }
  return r;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  Engine& e = Engine::Get();
  Transform* t = transform();
  Vector3 local = glm::inverse(t->rotation()) * (world - t->position());
  float nx, ny;
  if (orthographic) {
    nx = local.x / (orthographicSize * aspect());
    ny = local.y / orthographicSize;
  } else {
    float th = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    // A point in the camera's own plane has no projection. Behind the camera z is negative and x,
    // y come out mirrored, so check z before using them.
    if (local.z == 0) return {0, 0, 0};
    nx = local.x / (local.z * th * aspect());
    ny = local.y / (local.z * th);
  }
  return {(nx + 1) * 0.5f * e.screenWidth(), (ny + 1) * 0.5f * e.screenHeight(), local.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
  Engine& e = Engine::Get();
  float nx = 2.0f * s.x / float(e.screenWidth()) - 1.0f;
  float ny = 2.0f * s.y / float(e.screenHeight()) - 1.0f;
  Transform* t = transform();
  Vector3 local;
  if (orthographic) {
    local = {nx * orthographicSize * aspect(), ny * orthographicSize, s.z};
  } else {
    float th = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    // Undoes WorldToScreenPoint(). s.z is depth along the forward axis, not length along the ray;
    // 0 gives the camera position.
    local = {nx * th * aspect() * s.z, ny * th * s.z, s.z};
  }
  return t->position() + t->rotation() * local;
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspective(fieldOfView * kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::viewMatrix() const {
  // Our view space looks along +z; GL's along -z: flip z after the inverse pose.
  Transform* t = transform();
  // Scale is left out, so a scaled object does not stretch its camera's view.
  Matrix4x4 world = glm::translate(Matrix4x4(1), t->position()) * glm::mat4_cast(t->rotation());
  return glm::scale(Matrix4x4(1), Vector3(1, 1, -1)) * glm::inverse(world);
}

}  // namespace engine
