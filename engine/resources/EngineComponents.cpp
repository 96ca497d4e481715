/*
 * Binds the type and field names used in templates to component classes and their members, leaving
 * audio and UI components to their own registration functions. Field writes straight into a
 * member, while Custom is used where a value has to go through a method. It has to run before
 * templates are instantiated, because a type name that is not registered is logged and its
 * component left out.
 */
#include "engine/resources/EngineComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/UiComponents.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& r) {
  r.Register<Transform>("Transform")
      .Field("position", &Transform::localPosition)
      .Field("rotation", &Transform::localRotation)
      .Field("scale", &Transform::localScale);
  r.Register<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::sharedMesh);
  // Both members are inherited, so Field deduces Renderer as the owning class and only checks that
  // it is a base of MeshRenderer.
  r.Register<MeshRenderer>("MeshRenderer")
      .Field("materials", &MeshRenderer::sharedMaterials)
      .Field("sortingOrder", &MeshRenderer::sortingOrder);
  r.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer")
      .Field("materials", &SkinnedMeshRenderer::sharedMaterials)
      .Field("mesh", &SkinnedMeshRenderer::sharedMesh);
  // cullingMask is a plain integer in JSON; -1 has all bits set and shows all layers.
  r.Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask);
  // The light's type member has no key: "type" in a component's JSON names the component class,
  // and ApplyFields skips it.
  r.Register<Light>("Light").Field("color", &Light::color).Field("intensity", &Light::intensity);
  r.Register<BoxCollider>("BoxCollider")
      .Field("isTrigger", &BoxCollider::isTrigger)
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size);
  r.Register<MeshCollider>("MeshCollider")
      .Field("isTrigger", &MeshCollider::isTrigger)
      .Custom("mesh", [](MeshCollider& c, const nlohmann::json& j, TemplateContext& ctx) {
        // Read into a local first, so a value of the wrong kind leaves the collider untouched. A
        // JSON null, or an asset that cannot be loaded, passes a null mesh on to SetSharedMesh.
        std::shared_ptr<Mesh> m;
        if (!detail::ReadValue(j, m, ctx)) return false;
        c.SetSharedMesh(m);
        return true;
      });
  r.Register<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("velocity", &Rigidbody::velocity)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic);
  AudioSource::Register(r);
  // "url" and "clip" write the same member. JSON object keys are visited in alphabetical order, so
  // "url" wins when both are given.
  r.Register<VideoPlayer>("VideoPlayer")
      .Field("url", &VideoPlayer::url)
      .Field("clip", &VideoPlayer::url)
      .Field("playOnAwake", &VideoPlayer::playOnAwake)
      .Field("isLooping", &VideoPlayer::isLooping)
      .Field("skipOnDrop", &VideoPlayer::skipOnDrop);
  RegisterUiComponents(r);
}

}  // namespace engine
