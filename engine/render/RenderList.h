#pragma once
// The scene walk every renderer shares: which cameras draw, in which order, and what
// each of them draws. Main thread only; the pointers are valid until the world changes.

#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class World;
class Camera;
class Renderer;
class Mesh;
class Material;

// One submesh of one renderer as seen by one camera.
struct DrawItem {
  const Renderer* renderer = nullptr;
  const Mesh* mesh = nullptr;
  std::shared_ptr<Material> material;
  const Camera* camera = nullptr;
  int submesh = 0;
  bool transparent = false;
  float depth = 0;  // world units along the camera's forward axis to the bounds centre
  Matrix4x4 localToWorld{1};
  std::shared_ptr<Mesh> meshOwner;  // the same mesh as `mesh`, held for the frame
};

// The light the scene is lit by, in sRGB colour.
struct SceneLight {
  Vector3 direction{0.35f, -0.8f, -0.45f};  // unit, the way the light travels
  Color color{1, 0.97f, 0.92f, 1};
  float intensity = 1;
  bool fromScene = false;  // false: no active Light, the default above is used
};

class RenderList {
 public:
  // Enabled cameras of active objects, lowest depth first (ties keep creation order).
  static std::vector<Camera*> Cameras(World& world);
  // What `camera` draws, in draw order: opaque items nearest first, then transparent
  // items by renderer sortingOrder and farthest first. Renderers that are disabled, on
  // inactive objects, outside the cullingMask, without a material, or with an empty
  // mesh are left out.
  static std::vector<DrawItem> Collect(World& world, const Camera& camera);
  // Alpha below 1 or a shader drawn blended.
  static bool IsTransparent(const Material& material);
  // The first active Light's direction and colour, else a light from above-front-left.
  static SceneLight MainLight(World& world);
  // The camera's projection for a `aspect` (width / height) target, OpenGL clip space.
  static Matrix4x4 Projection(const Camera& camera, float aspect);
};

}  // namespace engine
