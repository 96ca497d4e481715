/*
 * Turns finger contact into drag on a soft body in two halves that share the caller's touchList.
 * SampleTouches appends pairs of points hit by camera rays, and ApplyForces consumes them, empties
 * the list and steps the springs. If several frames pass before a physics step, their pairs pile
 * up and are applied together.
 */
#include "play/SlimeTouchPipeline.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "play/PsoftBody.h"
#include "play/StarSoftBody.h"

namespace SlimeTouchPipeline {

namespace {

// Both bodies take the pairs the same way (the same drag and spring arithmetic).
template <class Body>
void ApplyPairs(std::vector<engine::Vector3>& touchList, Body* body) {
  if (!body) {
    touchList.clear();
    return;
  }
  for (size_t i = 0; i + 1 < touchList.size(); i += 2) {
    const engine::Vector3& a = touchList[i];
    const engine::Vector3& b = touchList[i + 1];
    // Height is dropped from both the point and the direction: a = (1, 5, 2) and b = (4, 6, 2)
    // give start (1, 0, 2) and offset (3, 0, 0).
    body->AddDeformingForce({a.x, 0, a.z}, {b.x - a.x, 0, b.z - a.z});
  }
  touchList.clear();
  body->UpdateVertexOnce();
}

}  // namespace

void SampleTouches(std::vector<engine::Vector3>& touchList, bool skipOverUI) {
  using engine::Input;
  const auto& touches = Input::touches();
  if (skipOverUI) {
    if (!touches.empty() && Input::IsPointerOverUI(touches[0].fingerId)) return;
    if (Input::IsPointerOverUI(-1)) return;
  }
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  for (const engine::Touch& t : touches) {
    if (t.phase != engine::TouchPhase::Moved && t.phase != engine::TouchPhase::Stationary) continue;
    engine::RaycastHit hit;
    engine::Vector3 start(0);
    if (engine::Physics::Raycast(cam->ScreenPointToRay(t.position - t.deltaPosition), hit)) start = hit.point;
    // A finger whose present position hits nothing adds no pair, which keeps the list even in
    // length.
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(t.position), hit)) continue;
    touchList.push_back(start);
    touchList.push_back(hit.point);
  }
}

void ApplyForces(std::vector<engine::Vector3>& touchList, PsoftBody* body) { ApplyPairs(touchList, body); }

void ApplyForces(std::vector<engine::Vector3>& touchList, StarSoftBody* body) { ApplyPairs(touchList, body); }

}  // namespace SlimeTouchPipeline
