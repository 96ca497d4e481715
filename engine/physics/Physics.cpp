/*
 * Finds the nearest ray hit among registered colliders and advances rigid bodies one step at a
 * time. A step moves the free bodies, collects the overlapping pairs, then resolves and reports
 * each pair, and last reports the pairs that have parted. The set of touching pairs kept from the
 * step before tells enter, stay and exit apart. The collider list holds plain pointers that it
 * does not own, so a collider must unregister before it is destroyed.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace engine {

void Physics::Register(Collider* c) {
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}

void Physics::Unregister(Collider* c) { colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end()); }

bool Physics::RaycastQuery(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) const {
  bool any = false;
  RaycastHit best;
  // The best distance so far is also the limit handed to the next collider, so further hits are
  // refused early.
  best.distance = maxDistance;
  for (Collider* c : colliders_) {
    if (!c->isActiveAndEnabled() || c->gameObject()->pendingDestroy()) continue;
    // For layer 2 the bit is 4, and the default mask ~4 lacks it, so that layer is skipped.
    if (!((1 << c->gameObject()->layer) & layerMask)) continue;
    RaycastHit h;
    // A hit at exactly maxDistance is accepted as the first one; after that, equal distances keep
    // the collider registered earlier.
    if (c->Raycast(ray, best.distance, h) && (!any || h.distance < best.distance)) {
      best = h;
      any = true;
    }
  }
  // On a miss the caller's hit is left as it was.
  if (any) hit = best;
  return any;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  return Engine::Get().physics().RaycastQuery(ray, hit, maxDistance, layerMask);
}

namespace {
// The kind is 0 for enter, 1 for stay and 2 for exit. Pointers are gathered before the first
// callback, so a component that a handler adds is not told of this contact.
void Deliver(GameObject* target, const Collision& c, int kind) {
  std::vector<Component*> comps;
  for (auto& p : target->components()) comps.push_back(p.get());
  for (Component* comp : comps) {
    if (!comp->isActiveAndEnabled()) continue;
    if (kind == 0)
      comp->OnCollisionEnter(c);
    else if (kind == 1)
      comp->OnCollisionStay(c);
    else
      comp->OnCollisionExit(c);
  }
}
}  // namespace

void Physics::Step(float dt) {
  // Integrate free bodies.
  for (Rigidbody* rb : Engine::Get().world().FindObjectsOfType<Rigidbody>()) {
    if (rb->isKinematic) continue;
    // Velocity is updated before position. From rest with dt 0.02, y velocity becomes -0.1962 and
    // the body drops 0.003924 in the same step.
    if (rb->useGravity) rb->velocity += gravity * dt;
    Transform* t = rb->transform();
    t->SetPosition(t->position() + rb->velocity * dt);
  }

  struct Contact {
    Collider* a;  // on a moving body
    Collider* b;
    Vector3 point, normal;  // normal from b towards a
    float depth;
  };
  std::vector<Contact> contacts;
  std::vector<Collider*> live;
  for (Collider* c : colliders_)
    if (c->isActiveAndEnabled() && !c->gameObject()->pendingDestroy()) live.push_back(c);

  for (Collider* a : live) {
    Rigidbody* ra = a->attachedRigidbody();
    if (!ra || ra->isKinematic) continue;
    Bounds ba = a->bounds();
    for (Collider* b : live) {
      if (a == b) continue;
      Rigidbody* rb = b->attachedRigidbody();
      if (rb == ra) continue;
      // A pair of two free bodies is handled once.
      if (rb && !rb->isKinematic && b->GetInstanceID() < a->GetInstanceID()) continue;
      Bounds bb = b->bounds();
      Vector3 mn = glm::max(ba.min(), bb.min()), mx = glm::min(ba.max(), bb.max());
      // Boxes that only touch pass this test and make a contact of depth 0.
      if (mn.x > mx.x || mn.y > mx.y || mn.z > mx.z) continue;
      Vector3 overlap = mx - mn;
      // An overlap of (0.5, 0.1, 2) picks y, so the boxes part after a move of only 0.1.
      int axis = overlap.x < overlap.y ? (overlap.x < overlap.z ? 0 : 2) : (overlap.y < overlap.z ? 1 : 2);
      Vector3 n(0);
      n[axis] = ba.center[axis] >= bb.center[axis] ? 1.0f : -1.0f;
      Vector3 point = (mn + mx) * 0.5f;
      if (auto* mc = dynamic_cast<MeshCollider*>(b)) {
        // Refine against the baked surface: the nearest surface vertex inside the box.
        Matrix4x4 m = mc->transform()->localToWorldMatrix();
        bool found = false;
        float bestD = 1e30f;
        for (const Vector3& v : mc->bakedVertices()) {
          Vector3 w = Vector3(m * Vector4(v, 1));
          if (!ba.Contains(w)) continue;
          float d = SqrMagnitude(w - ba.center);
          if (d < bestD) {
            bestD = d;
            point = w;
            found = true;
          }
        }
        // A mesh with no baked vertex inside the box makes no contact. For the others only the
        // point is refined; normal and depth still come from the two boxes.
        if (!found) continue;
      }
      contacts.push_back({a, b, point, n, overlap[axis]});
    }
  }

  // The comparator is a function pointer, so it has to be passed on; a default-built set would
  // hold a null one.
  decltype(touching_) now(touching_.key_comp());
  for (const Contact& c : contacts) {
    auto key = std::make_pair(c.a->id(), c.b->id());
    now.insert(key);
    Rigidbody* ra = c.a->attachedRigidbody();
    Rigidbody* rb = c.b->attachedRigidbody();
    Vector3 va = ra ? ra->velocity : Vector3(0), vb = rb ? rb->velocity : Vector3(0);
    int kind = touching_.count(key) ? 1 : 0;

    Collision toA;
    toA.relativeVelocity = vb - va;
    toA.collider = c.b;
    toA.rigidbody = rb;
    toA.contacts.push_back({c.point, c.normal, c.a, c.b, -c.depth});
    Collision toB;
    toB.relativeVelocity = va - vb;
    toB.collider = c.a;
    toB.rigidbody = ra;
    toB.contacts.push_back({c.point, -c.normal, c.b, c.a, -c.depth});

    // Separate, and stop the approach along the normal.
    if (!c.a->isTrigger && !c.b->isTrigger) {
      Transform* t = ra->transform();
      t->SetPosition(t->position() + c.normal * c.depth);
      // A negative value means the bodies approach. With velocity (3, -2, 0), normal (0, 1, 0) and
      // the other side at rest, it is -2 and the velocity becomes (3, 0, 0), so sliding is kept.
      float into = glm::dot(ra->velocity - vb, c.normal);
      if (into < 0) ra->velocity -= c.normal * into;
    }
    // Handlers run after the separation and see the corrected position, while relativeVelocity is
    // from before it.
    Deliver(c.a->gameObject(), toA, kind);
    Deliver(c.b->gameObject(), toB, kind);
  }
  for (auto& key : touching_) {
    if (now.count(key)) continue;
    // Pairs are kept as ids because a collider may be gone since the last step; if either id no
    // longer resolves, no exit is sent.
    auto* a = static_cast<Collider*>(Object::Resolve(key.first));
    auto* b = static_cast<Collider*>(Object::Resolve(key.second));
    if (!a || !b) continue;
    Collision toA;
    toA.collider = b;
    toA.rigidbody = b->attachedRigidbody();
    Collision toB;
    toB.collider = a;
    toB.rigidbody = a->attachedRigidbody();
    Deliver(a->gameObject(), toA, 2);
    Deliver(b->gameObject(), toB, 2);
  }
  touching_ = std::move(now);
}

}  // namespace engine
