#pragma once
// Soft body of a mixture slime. Deforms its object's mesh like PsoftBody (the same drag
// and spring arithmetic) and also carries a hundred inner objects that ride on the
// sheet, 3 units below their vertices and tilted with the surface, and drives the bottom
// layer: the mesh of the scene object named "Bottom" copies the sheet's vertex positions
// every step. No collision deformation and no collider handling: the template's own
// collider stays as it is.
//
// Main thread only. Start (once) keeps the holder's mesh as the rest mesh (never
// modified) and gives the holder a per-object copy; the bottom layer's mesh is replaced
// by a per-object copy too, so the shared mesh resource is never written. Until then,
// and for ever without a mesh, the operations below do nothing.
//
// The inner objects are scattered on the first spring step (UpdateVertexOnce), not in
// Start: by then every Start of the template has run, the container's included, so the
// kinds the container takes from its record (ItemTemplates) are the ones scattered
// whatever order the engine starts components in. CreateInternalObjects may also be
// called earlier; the first step then keeps what it made.
//
// Per physics step the container calls AddDeformingForce once per touch pair and then
// UpdateVertexOnce exactly once, with engine::Time::deltaTime() the fixed step.
// Positions and velocities are in the mesh's local units.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "play/InternalObject.h"

namespace engine {
class ComponentRegistry;
class Mesh;
class MeshFilter;
class Template;
}  // namespace engine

class StarSoftBody : public engine::Component {
 public:
  // Number of inner objects and the vertex index range they are drawn from [1, 2600).
  static constexpr int kInnerCount = 100;
  static constexpr int kFirstIndex = 1;
  static constexpr int kIndexEnd = 2600;
  // How far below its vertex an inner object rides.
  static constexpr float kDepth = 3;

  // The six values a catalog record sets, as a new body has them.
  static constexpr float kDefaultForce = 260;
  static constexpr float kDefaultForceOffset = 0.001f;
  static constexpr float kDefaultSpringForce = 2;
  static constexpr float kDefaultDamping = 0.9f;
  static constexpr float kDefaultUniformScale = 1;
  static constexpr float kDefaultSigma = 1;

  // Drag force strength.
  float force = kDefaultForce;
  // Kept alongside the other five catalog values; this body does not use it.
  float forceOffset = kDefaultForceOffset;
  // Stiffness of the pull toward the rest position.
  float springForce = kDefaultSpringForce;
  // Each spring step scales the velocity by (1 - damping * dt).
  float damping = kDefaultDamping;
  // Scales distances and displacements; divides the step's position change. > 0. A step
  // whose result would not be finite puts the sheet back at rest (PsoftBody::SpringVertices).
  float uniformScale = kDefaultUniformScale;
  // Width of the falloff and its divisor. > 0.
  float sigma = kDefaultSigma;
  // Kinds of inner object, each picked with equal chance per object; null entries are
  // never picked. Read when the objects are scattered.
  std::vector<std::shared_ptr<engine::Template>> ItemTemplates;

  // Registers "StarSoftBody" and its setting fields (ItemTemplates by resource path).
  static void Register(engine::ComponentRegistry& registry);

  void Start() override;

  // Adds drag velocity around `startPoint` (world space): straight down, plus along the
  // direction of `offset` (a world-space direction, only its direction counts), both by
  // force * falloff * dt, exactly as PsoftBody::AddDeformingForce.
  void AddDeformingForce(const engine::Vector3& startPoint, const engine::Vector3& offset);
  // Spring step as PsoftBody::UpdateVertexOnce; before the new normals are computed each
  // inner object moves to 3 below its vertex's new position and turns so that its
  // start-rotation direction points along that vertex's normal of the previous step.
  // Then the bottom layer's mesh gets the new positions and bounds (its normals stay).
  // A step that moves no vertex after its own last write leaves both meshes alone.
  // Scatters the inner objects first when none were made yet.
  void UpdateVertexOnce();
  // Destroys the inner objects made before, then creates kInnerCount new ones under the
  // slime object on distinct vertices (GetRandoms(100, 1, 2600)) from the non-null
  // ItemTemplates, each at 3 below its vertex's current position (the rest position
  // until the first step) with a random world rotation. Logs an error and makes none without a template or when the
  // mesh has fewer than kIndexEnd vertices.
  void CreateInternalObjects();

  // Falloff: e^(-x^2 / var) / var (PsoftBody::gaussian).
  static float gaussian(float x, float var);
  // `count` distinct integers drawn uniformly from [min, max) by a generator from
  // engine::Random::FreshGenerator() with std::uniform_int_distribution<int>(min,
  // max - 1), in the order drawn (a repeat is drawn again). When the range holds fewer
  // than `count` values it gives every value of the range once (logged); an empty range
  // or count <= 0 gives none.
  static std::vector<int> GetRandoms(int count, int min, int max);

  // Read-only views for tools and tests.
  bool prepared() const { return prepared_; }
  const std::vector<engine::Vector3>& velocities() const { return vertexVelocities; }
  const std::vector<InternalObject>& internalObjects() const { return internalObjs; }
  const std::shared_ptr<engine::Mesh>& restMesh() const { return originalMesh; }
  // The holder's working mesh; null while unprepared.
  engine::Mesh* workingMesh() const;
  // The bottom layer's per-object mesh; null without a usable "Bottom" object.
  engine::Mesh* bottomMesh() const;

 private:
  // The working mesh when prepared and its vertex count still matches the velocities.
  engine::Mesh* MeshForWrite() const;
  // The "Bottom" child of the slime's parent (this template's own), else the first
  // active one in the scene.
  engine::GameObject* FindBottom() const;
  void DestroyInternalObjects();

  engine::Ref<engine::MeshFilter> mF;
  std::shared_ptr<engine::Mesh> originalMesh;
  std::vector<engine::Vector3> vertexVelocities;
  std::vector<InternalObject> internalObjs;
  engine::Ref<engine::MeshFilter> bottomMF;
  bool prepared_ = false;
  // CreateInternalObjects ran (made objects or found it could not): the first step
  // does not try again.
  bool scattered_ = false;
  bool reportedNotFinite_ = false;
  // The mesh and version the last spring step left: a step that moves nothing after it
  // has nothing to write.
  const engine::Mesh* stillMesh_ = nullptr;
  uint64_t stillVersion_ = 0;
};
