#pragma once
// Ray queries against every active collider, and a small rigid-body step: gravity,
// contacts between a body's box and other colliders' boxes, separation along the
// shallowest axis, and collision enter/stay/exit reports to the components of both
// objects. Main thread only.

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

class Physics {
 public:
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

  Vector3 gravity{0, -9.81f, 0};

  void Register(Collider* c);
  void Unregister(Collider* c);
  const std::vector<Collider*>& colliders() const { return colliders_; }

  bool RaycastQuery(const Ray& ray, RaycastHit& hit, float maxDistance = 1e30f,
                    int layerMask = kDefaultRaycastLayers) const;
  // One physics step of `dt` seconds.
  void Step(float dt);

  // Static facade over the current engine's physics.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e30f,
                      int layerMask = kDefaultRaycastLayers);

 private:
  std::vector<Collider*> colliders_;
  std::set<std::pair<ObjectId, ObjectId>, bool (*)(const std::pair<ObjectId, ObjectId>&,
                                                   const std::pair<ObjectId, ObjectId>&)>
      touching_{[](const auto& a, const auto& b) {
        return std::tie(a.first.index, a.first.generation, a.second.index, a.second.generation) <
               std::tie(b.first.index, b.first.generation, b.second.index, b.second.generation);
      }};
};

}  // namespace engine
