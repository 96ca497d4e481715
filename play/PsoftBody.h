#pragma once
// Soft-body deformation of a slime mesh. Sits on the slime object next to its
// MeshFilter and MeshRenderer and owns a private working copy of the mesh: every
// vertex carries a velocity, touch forces are spread over the vertices by a steep
// falloff around the touch point, and a spring pulls each vertex back to its rest
// position. Other bodies hitting the object dent it too.
//
// Main thread only. Prepared in Start (once): the mesh in the holder becomes the rest
// mesh (never modified) and the holder gets a per-object copy that all writes go to.
// Until then, and for ever when the object has a SkinnedMeshRenderer or no mesh, every
// operation that needs the mesh or the per-vertex arrays does nothing.
//
// Per physics step the controllers call AddDeformingForce once per touch pair and then
// UpdateVertexOnce exactly once. Time steps are engine::Time::deltaTime() as seen by the
// caller (the fixed step inside FixedUpdate). Positions and velocities are in the mesh's
// local units unless stated otherwise.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class ComponentRegistry;
class Mesh;
class MeshCollider;
class MeshFilter;
struct Collision;
}  // namespace engine

class PsoftBody : public engine::Component {
 public:
  // Side of the square vertex grid MappingVertex reads.
  static constexpr int kGridSide = 51;

  // The six values a catalog record sets, as a new body has them.
  static constexpr float kDefaultForce = 260;
  static constexpr float kDefaultForceOffset = 0.001f;
  static constexpr float kDefaultSpringForce = 2;
  static constexpr float kDefaultDamping = 0.9f;
  static constexpr float kDefaultUniformScale = 1;
  static constexpr float kDefaultSigma = 1;

  // Drag force strength (AddDeformingForce, DeformAtPoint).
  float force = kDefaultForce;
  // How far DeformAtPoint moves its impact point along the impact normal.
  float forceOffset = kDefaultForceOffset;
  // Stiffness of the pull toward the rest position.
  float springForce = kDefaultSpringForce;
  // Spring step: velocity is scaled by (1 - damping * dt); acceleration path: by damping.
  float damping = kDefaultDamping;
  // Scales distances and displacements; divides the spring step's position change. > 0.
  float uniformScale = kDefaultUniformScale;
  // Width of the falloff and its divisor. > 0.
  float sigma = kDefaultSigma;
  // Collisions with a slower relative speed (m/s) do not deform.
  float minSoftVelocity = 4;
  // Radius factor of collision deformation.
  float impactScale = 1;
  // Strength factor of collision and random-impact deformation.
  float forceMultiplier = 1;
  // Recompute normals after collision, impact and acceleration-path writes.
  bool recalculateNormals = true;
  // Use the smoothing-angle solver (60 degrees) instead of the plain normals there.
  bool betterRecalculateNormals = true;
  // Replace the object's colliders by a mesh collider that follows the working mesh.
  // Fixed at start: later changes are undone (with a warning) at the next mesh write.
  bool dynamicMeshCollision = true;
  // Multiply collision deformation by the other body's mass.
  bool useColliderMass = true;
  // Scale the collision radius by the size of the other collider.
  bool useColliderScale = true;
  // Push along the contact normal instead of along the relative velocity.
  bool useCollisionNormal = false;
  // Also deform on every physics step of a lasting contact.
  bool useCollisionStay = false;
  // Ignore contacts whose own collider is not on this object.
  bool checkColliderIsThisObject = false;
  // Vertex indexes LerpTowardsOriginal leaves alone; absent means it moves nothing.
  std::optional<std::map<int, bool>> CurClickVertices;

  // Registers "PsoftBody" and its setting fields for templates.
  static void Register(engine::ComponentRegistry& registry);

  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;

  // Adds drag velocity around `startPoint` (world space): straight down, plus along the
  // direction of `offset` (a world-space direction, only its direction counts), both by
  // force * falloff * dt. Further pairs of the same step over the same vertices skip the
  // blocks of vertices out of reach; like the renderer and the collider, that relies on
  // anyone else who writes the working mesh's vertices marking it changed.
  void AddDeformingForce(const engine::Vector3& startPoint, const engine::Vector3& offset);
  // Spring step: integrates the velocities, writes the vertices, bounds and plain
  // normals. Does not refresh the mesh collider. A step that would leave a coordinate
  // that is not finite (settings no sheet survives) puts the sheet back at rest instead
  // (see SpringVertices), with an error logged once per body; so does any other write of
  // the working mesh below. The mesh never holds a vertex that is not finite. A step that
  // moves no vertex (bit for bit) after this step's own last write leaves the mesh as it
  // is, its version included, so a settled sheet is neither uploaded nor drawn again; the
  // velocities still go on, and the first step that moves a vertex writes everything again.
  void UpdateVertexOnce();
  // Clears every acceleration; velocities are kept.
  void onRelease();
  // Replaces the working mesh by a fresh copy of the rest mesh and refreshes the
  // collider. Velocities and accelerations are kept and go on moving the fresh mesh.
  void ResetMesh();

  // Sets the accelerations around `point` (world) moved by `impactNormal` * forceOffset
  // and lowered to height 0. The last four arguments are accepted and ignored.
  void DeformAtPoint(const engine::Vector3& point, const engine::Vector3& impactNormal,
                     const engine::Vector3& offset, float impactForce, float impactScale, bool inverseImpacts,
                     float customForceMultiplier);
  // Integrator of the acceleration path; writes through FinalizeNewMesh.
  void UpdateVertex();
  // Dents (inverseImpacts false) or bulges (true) the mesh around a random vertex.
  void RandomImpact(float impactForce, float impactScale, bool inverseImpacts);
  // Moves every vertex not listed in CurClickVertices toward the rest mesh by t
  // (clamped to [0, 1]); rewrites vertices, bounds and (if enabled) plain normals.
  void LerpTowardsOriginal(float t);
  // Collision deformation from one report of the physics step.
  void PsoftCalculate(const engine::Collision& collision);
  // Writes `vertices` (one per mesh vertex, local) to the working mesh, recomputes
  // bounds and normals as configured, then runs CheckDynamic.
  void FinalizeNewMesh(const std::vector<engine::Vector3>& vertices);
  // Restores the start-time collider mode (with a warning when it was changed) and,
  // in mesh-collider mode, rebuilds the collision shape from the working mesh.
  void CheckDynamic();

  // Falloff: e^(-x^2 / var) / var. Callers pass a squared distance.
  static float gaussian(float x, float var);
  // The drag pass of AddDeformingForce over raw arrays, for any body with one velocity
  // per vertex: every velocities[i] (i < count) gets force * falloff * dt straight down
  // and along `direction` (unit or zero), the falloff taken of the distance from
  // positions[i] to `localPoint` (both in mesh-local units) scaled by uniformScale.
  static void AddDragVelocities(const engine::Vector3* positions, engine::Vector3* velocities, size_t count,
                                const engine::Vector3& localPoint, const engine::Vector3& direction, float force,
                                float uniformScale, float sigma, float dt);
  // The spring pass of UpdateVertexOnce over raw arrays, in place: every velocity is
  // pulled toward its rest position and scaled by (1 - damping * dt), every position
  // moves by velocity * dt / uniformScale. The three arrays hold `count` entries each
  // and do not overlap. Returns the bounds of the new positions (empty when count is 0).
  // When a new position has a coordinate that is not finite, every position is set back
  // to its rest position and every velocity to 0 instead, and `putBack` (when given) is
  // set to true. `moved` (when given) is set to whether any position changed, bit for bit.
  static engine::Bounds SpringVertices(engine::Vector3* positions, const engine::Vector3* rest,
                                       engine::Vector3* velocities, size_t count, float springForce, float damping,
                                       float uniformScale, float dt, bool* putBack = nullptr, bool* moved = nullptr);
  // True when every coordinate of the `count` vertices is finite.
  static bool AllFinite(const engine::Vector3* vertices, size_t count);
  // Copies a 51 x 51 vertex grid row by row: grid[r][c] = vertices[r * 51 + c]. The
  // output is resized to 51 x 51. Returns false (logged, output untouched) when fewer
  // than 51 * 51 vertices are given.
  static bool MappingVertex(const std::vector<engine::Vector3>& vertices,
                            std::vector<std::vector<engine::Vector3>>& grid);
  // (dx, vertex.y, dz), where (dx, dz) is PointToSegDist of the vertex's (x, z) against
  // the segment's (x, z) ends.
  static engine::Vector3 VertextToVector(const engine::Vector3& vertex, const engine::Vector3& segmentStart,
                                         const engine::Vector3& segmentEnd);
  // Vector from the nearest point of segment (x1, y1)-(x2, y2) to (x, y).
  static engine::Vector2 PointToSegDist(float x, float y, float x1, float y1, float x2, float y2);

  // The drag and spring passes pick 256-bit kernels where the CPU has AVX2 (and FMA) and
  // 128-bit ones elsewhere; the spring gives the same floats either way, the falloff may
  // differ in the last bit. true keeps them on the 128-bit ones, so tests can cover both
  // on one machine. Main thread, not while a step runs.
  static void UseBaselineKernelsForTesting(bool baseline);

  // Read-only views for tools and tests.
  bool prepared() const { return prepared_; }
  const std::vector<engine::Vector3>& velocities() const { return vertexVelocities; }
  const std::vector<engine::Vector3>& accelerations() const { return vertexAcc; }
  const std::shared_ptr<engine::Mesh>& restMesh() const { return originalMesh; }
  // The holder's working mesh; null while unprepared.
  engine::Mesh* workingMesh() const;
  // The mesh collider made at start in dynamic collision mode, else null.
  engine::MeshCollider* meshCollider() const;

 private:
  void swapColliders();
  // The sheet back at rest with no motion, after a write that would not have been finite.
  void PutBackAtRest(engine::Mesh& mesh, const char* what);
  // The working mesh when prepared and its vertex count still matches the arrays.
  engine::Mesh* MeshForWrite() const;
  // The drag pass over just the vertex blocks whose boxes reach the touch point; false
  // (nothing done) when the boxes cannot bound the reach.
  bool DragWithinBoxes(const engine::Vector3& local, const engine::Vector3& dir, float dt);
  // Boxes of the vertex blocks of `vertices` (the working mesh's): rest box widened by the
  // block's largest displacement from rest.
  void BuildDragBoxes(const engine::Vector3* vertices);

  engine::Ref<engine::MeshFilter> mF;
  engine::Ref<engine::MeshCollider> mC;
  std::shared_ptr<engine::Mesh> originalMesh;
  bool startUpCol = true;
  std::vector<engine::Vector3> vertexVelocities;
  std::vector<engine::Vector3> vertexAcc;
  bool prepared_ = false;
  // Reused vertex buffer of the cold write paths.
  std::vector<engine::Vector3> scratch_;
  bool reportedNotFinite_ = false;

  // What the last drag ran on. A drag that finds the same mesh, version and vertex
  // storage runs in the same physics step over the same positions; the spring step and
  // every other write forget it.
  const engine::Mesh* dragMesh_ = nullptr;
  uint64_t dragVersion_ = 0;
  const engine::Vector3* dragVertices_ = nullptr;
  // Block boxes for those positions: seven runs of dragBoxStride_ floats (rest minimum
  // x, y, z, rest maximum x, y, z, displacement), built at the second drag of a step.
  bool dragBoxesFresh_ = false;
  std::vector<float> dragBoxes_;
  size_t dragBoxStride_ = 0;
  const engine::Vector3* dragBoxRest_ = nullptr;
  float dragRestScale_ = 0;  // largest rest coordinate of any block
  float dragBoxScale_ = 0;   // that plus the largest displacement: the size the box test rounds at

  // The mesh and version the last spring step wrote: a step that moves no vertex after
  // it leaves the mesh alone.
  const engine::Mesh* springMesh_ = nullptr;
  uint64_t springVersion_ = 0;
};
