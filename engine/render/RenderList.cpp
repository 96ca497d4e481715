/*
 * Turns the world into ordered draw lists, one camera at a time. A renderer passes through the
 * layer mask, mesh and material checks, then yields one item per drawable submesh, sorted for
 * opaque or blended drawing. The main light and the projection are computed separately, with
 * fallbacks for values that would give no usable result. Nothing is kept between calls.
 */
#include "engine/render/RenderList.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"

namespace engine {

namespace {

bool LayerVisible(int cullingMask, int layer) {
  // A layer without a bit in the mask shows only when all bits are set. The check also keeps the
  // shift below within 0..31, since shifting by 32 or more is undefined.
  if (layer < 0 || layer > 31) return cullingMask == ~0;
  // A mask of 5 (binary 101) shows layers 0 and 2.
  return (static_cast<unsigned>(cullingMask) >> layer) & 1u;
}

// A skinned renderer carries its own mesh; other renderers take it from the MeshFilter on the same
// object. Null when there is none.
std::shared_ptr<Mesh> MeshOf(const Renderer& r) {
  if (auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&r)) return skinned->sharedMesh;
  auto* filter = r.gameObject()->GetComponent<MeshFilter>();
  return filter ? filter->sharedMesh : nullptr;
}

}  // namespace

std::vector<Camera*> RenderList::Cameras(World& world) {
  std::vector<Camera*> cameras = world.FindObjectsOfType<Camera>();
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return cameras;
}

bool RenderList::IsTransparent(const Material& m) {
  if (m.color.a < 1) return true;
  std::string_view s = m.shader;
  return s.find("Transparent") != std::string_view::npos || s == "Sprites/Default" || s == "UI/Default";
}

std::vector<DrawItem> RenderList::Collect(World& world, const Camera& camera) {
  Transform* camTransform = camera.transform();
  Vector3 camPos = camTransform->position();
  Vector3 camForward = Normalized(camTransform->forward());

  std::vector<DrawItem> opaque, transparent;
  for (Renderer* r : world.FindObjectsOfType<Renderer>()) {
    if (!LayerVisible(camera.cullingMask, r->gameObject()->layer)) continue;
    std::shared_ptr<Mesh> mesh = MeshOf(*r);
    if (!mesh || mesh->vertices.empty() || r->sharedMaterials.empty()) continue;
    Matrix4x4 model = r->transform()->localToWorldMatrix();
    Vector3 centre = Vector3(model * Vector4(mesh->bounds.center, 1));
    // Signed distance along the view axis, so sideways offset does not count: from the origin
    // looking along (0,0,-1), a centre at (3,0,-5) has depth 5. Centres behind the camera get a
    // negative depth and are still listed.
    float depth = glm::dot(centre - camPos, camForward);
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
      if (mesh->submeshes[s].size() < 3) continue;
      const auto& mats = r->sharedMaterials;
      // With 2 materials and 4 submeshes the indices are 0, 1, 1, 1. The empty check above keeps
      // size() - 1 from wrapping around.
      std::shared_ptr<Material> mat = mats[std::min<size_t>(size_t(s), mats.size() - 1)];
      if (!mat) continue;
      DrawItem item;
      item.renderer = r;
      item.mesh = mesh.get();
      item.material = mat;
      item.camera = &camera;
      item.submesh = s;
      item.transparent = IsTransparent(*mat);
      item.depth = depth;
      item.localToWorld = model;
      item.meshOwner = mesh;
      (item.transparent ? transparent : opaque).push_back(std::move(item));
    }
  }
  std::stable_sort(opaque.begin(), opaque.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
  // Blending needs what lies behind to be drawn already, hence farthest first. sortingOrder
  // outranks distance here and has no effect on opaque items.
  std::stable_sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.renderer->sortingOrder != b.renderer->sortingOrder)
      return a.renderer->sortingOrder < b.renderer->sortingOrder;
    return a.depth > b.depth;
  });
  opaque.insert(opaque.end(), std::make_move_iterator(transparent.begin()), std::make_move_iterator(transparent.end()));
  return opaque;
}

SceneLight RenderList::MainLight(World& world) {
  SceneLight out;
  // The default vector is about 0.98 long, so it is scaled to keep the promise of a unit
  // direction.
  out.direction = Normalized(out.direction);
  if (Light* light = world.FindObjectOfType<Light>()) {
    Vector3 d = light->direction();
    // A zero direction keeps the default one, while colour and intensity still come from the
    // light.
    if (SqrMagnitude(d) > 0) out.direction = d;
    out.color = light->color;
    out.intensity = light->intensity;
    out.fromScene = true;
  }
  return out;
}

Matrix4x4 RenderList::Projection(const Camera& camera, float aspect) {
  // The negated test catches NaN as well as zero and negative ratios.
  if (!(aspect > 0)) aspect = 1;
  if (camera.orthographic) {
    // orthographicSize is half the view height: size 5 at aspect 2 shows an area 20 wide and 10
    // high.
    float h = camera.orthographicSize, w = h * aspect;
    float farPlane = camera.farClipPlane > camera.nearClipPlane ? camera.farClipPlane : camera.nearClipPlane + 1;
    return glm::ortho(-w, w, -h, h, camera.nearClipPlane, farPlane);
  }
  // A perspective near plane at or behind the eye has no projection.
  float nearPlane = camera.nearClipPlane > 0 ? camera.nearClipPlane : 0.01f;
  // Equal planes would divide by zero in the projection, so far is kept beyond near.
  float farPlane = camera.farClipPlane > nearPlane ? camera.farClipPlane : nearPlane + 1;
  float fov = std::clamp(camera.fieldOfView, 0.01f, 179.0f);
  return glm::perspective(fov * kDeg2Rad, aspect, nearPlane, farPlane);
}

}  // namespace engine
