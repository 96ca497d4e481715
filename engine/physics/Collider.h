#pragma once
// Colliders: shapes that rays hit and bodies touch. They register with the engine's
// physics while enabled and active.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/resources/Mesh.h"

namespace engine {

class Rigidbody;
class Collider;

struct RaycastHit {
  Vector3 point{0};
  Vector3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
  int triangleIndex = -1;
  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

class Collider : public Component {
 public:
  bool isTrigger = false;

  // World-space box around the shape.
  virtual Bounds bounds() const = 0;
  // Nearest hit of a world-space ray within maxDistance. A ray starting inside a box
  // does not hit that box.
  virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
  // The rigid body on this object or an ancestor.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

class BoxCollider : public Collider {
 public:
  Vector3 center{0};
  Vector3 size{1};
  Bounds bounds() const override;
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

// A triangle shape baked from a mesh when the mesh is assigned: later changes to the
// mesh's vertices do not move the shape until the mesh is assigned again. Baking builds
// a bounding-volume hierarchy, so a ray tests a few dozen triangles instead of all.
class MeshCollider : public Collider {
 public:
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  int bakeCount() const { return bakes_; }
  const std::vector<Vector3>& bakedVertices() const { return verts_; }

  Bounds bounds() const override;
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  void Awake() override;  // takes the object's mesh filter mesh when none is set

 private:
  struct Node {
    Vector3 min, max;
    int first;  // leaf: first entry of order_; inner: index of the left child (right = +1)
    int count;  // triangles in a leaf, 0 for an inner node
  };
  void Bake();
  void BuildNode(int node, int first, int count, std::vector<Vector3>& centroids, int depth);
  std::shared_ptr<Mesh> mesh_;
  std::vector<Vector3> verts_;
  std::vector<int> tris_;   // index triples of the valid triangles
  std::vector<int> order_;  // triangle numbers, grouped by leaf
  std::vector<Node> nodes_;
  Bounds localBounds_;
  int bakes_ = 0;
};

class Rigidbody : public Component {
 public:
  float mass = 1;
  Vector3 velocity{0};
  bool useGravity = true;
  bool isKinematic = false;
};

struct ContactPoint {
  Vector3 point{0};
  Vector3 normal{0};  // pointing from the other collider towards this one
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  float separation = 0;
};

// What one side of a contact is told: "collider" and "rigidbody" are the other side's.
struct Collision {
  Vector3 relativeVelocity{0};
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  std::vector<ContactPoint> contacts;
  GameObject* gameObject() const;
};

}  // namespace engine
