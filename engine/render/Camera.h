#pragma once
// A camera looking along its object's forward axis (+z). Screen points are pixels from
// the bottom-left corner of the screen.

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height, world units
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  float depth = 0;  // drawing order among cameras, low first
  int cullingMask = ~0;

  // The enabled camera tagged "MainCamera", else the first enabled camera, else null.
  static Camera* main();

  float aspect() const;
  Ray ScreenPointToRay(Vector2 screenPixel) const;
  // x, y in pixels; z the distance in front of the camera.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Matrix4x4 projectionMatrix() const;  // clip space of OpenGL, view space looking down -z
  Matrix4x4 viewMatrix() const;        // world to a right-handed view space
};

}  // namespace engine
