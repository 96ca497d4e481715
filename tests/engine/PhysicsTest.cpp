/*
 * Drives the physics code in two ways: with single ray casts against placed box and mesh
 * colliders, and by stepping frames while a body falls onto a box. PhysicsTest builds the scene
 * objects and reduces a cast to the name of the object hit, so many checks read as one string.
 * FallingBoxTest adds a ground and a body, each with a recording component, and its tests compare
 * the collision reports on both sides and their order. The last test stands apart from the
 * fixtures: it builds its own engine and compares a mesh collider's casts with a plain loop over
 * the triangles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Resources.h"
#include "tests/common/EngineTest.h"
#include "tests/common/RecordingComponent.h"
#include "tests/engine/EngineTestHelpers.h"

using engine::BoxCollider;
using engine::GameObject;
using engine::MeshCollider;
using engine::Physics;
using engine::Ray;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::Vector3;
using enginetest::Near;
using testing_support::RecordingComponent;
using Strings = std::vector<std::string>;

namespace {

// A 2 x 2 square in the z = 0 plane of its object, facing -z.
std::shared_ptr<engine::Mesh> Quad() {
  auto m = std::make_shared<engine::Mesh>();
  m->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
  // Both triangles share the diagonal from (-1, -1) to (1, 1): triangle 0 covers the half where y
  // > x, triangle 1 the half where y < x. The first one's edges (0, 2, 0) x (2, 2, 0) give (0, 0,
  // -4), hence the facing.
  m->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
  m->RecalculateBounds();
  return m;
}

class PhysicsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RecordingComponent::ClearLog();
  }
  BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size = Vector3(1)) {
    GameObject* o = GameObject::Create(name);
    o->transform()->localPosition = position;
    auto* b = o->AddComponent<BoxCollider>();
    b->size = size;
    return b;
  }
  MeshCollider* MeshAt(const std::string& name, Vector3 position, std::shared_ptr<engine::Mesh> mesh) {
    GameObject* o = GameObject::Create(name);
    o->transform()->localPosition = position;
    auto* c = o->AddComponent<MeshCollider>();
    c->SetSharedMesh(std::move(mesh));
    return c;
  }
  // Hit object name, or "" for no hit.
  std::string Cast(Ray ray, float maxDistance = 1e30f, int mask = Physics::kDefaultRaycastLayers,
                   RaycastHit* out = nullptr) {
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, maxDistance, mask)) return "";
    // After a miss `out` keeps its old values, so read it only when a name came back. Names within
    // a test must differ for the result to mean anything.
    if (out) *out = hit;
    return hit.collider->gameObject()->name();
  }
  static Ray Forward(Vector3 from = Vector3(0)) { return Ray{from, {0, 0, 1}}; }
};

TEST_F(PhysicsTest, NearestBoxWins) {
  Box("far", {0, 0, 10});
  Box("near", {0, 0, 5});
  Box("aside", {3, 0, 2});
  RaycastHit hit;
  // The box at x = 3 starts at x = 2.5 and so is missed, though its z is smallest. Of the two in
  // line, the front face of the nearer one is at 5 - 0.5 = 4.5.
  EXPECT_EQ(Cast(Forward(), 1e30f, Physics::kDefaultRaycastLayers, &hit), "near");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_TRUE(Near(hit.point, {0, 0, 4.5f}));
  EXPECT_TRUE(Near(hit.normal, {0, 0, -1}));
  EXPECT_EQ(hit.transform(), hit.collider->transform());
  EXPECT_EQ(hit.rigidbody(), nullptr);

  EXPECT_EQ(Cast(Forward({0, 0, 20})), "") << "boxes behind the origin are not hit";
  EXPECT_EQ(Cast(Forward(), 4.0f), "") << "maxDistance is respected";
  EXPECT_EQ(Cast(Ray{{0, 0, 20}, {0, 0, -1}}, 1e30f, Physics::kDefaultRaycastLayers, &hit), "far");
  EXPECT_TRUE(Near(hit.normal, {0, 0, 1}));
  EXPECT_EQ(Cast(Ray{{3, 5, 2}, {0, -1, 0}}), "aside");
}

TEST_F(PhysicsTest, RotatedScaledBoxWithCenter) {
  BoxCollider* b = Box("box", {0, 0, 10});
  b->center = {0, 0, 1};
  b->transform()->localScale = {2, 4, 2};
  b->transform()->SetLocalEulerAngles({0, 0, 30});  // a roll keeps the front face square to the ray
  RaycastHit hit;
  ASSERT_EQ(Cast(Forward(), 1e30f, Physics::kDefaultRaycastLayers, &hit), "box");
  EXPECT_NEAR(hit.distance, 11.0f, 1e-3f) << "center (0,0,2) in world, half depth 1";
  EXPECT_TRUE(Near(hit.normal, {0, 0, -1}));
  EXPECT_TRUE(Near(b->bounds().center, {0, 0, 12}));

  // Yaw 90 with scale (2, 4, 6): the local z axis (half depth 3) now lies along +x and
  // the center moves to (6, 0, 10); the face towards the ray is local -x, half depth 1.
  b->transform()->localScale = {2, 4, 6};
  b->transform()->SetLocalEulerAngles({0, 90, 0});
  EXPECT_TRUE(Near(b->bounds().center, {6, 0, 10}));
  EXPECT_TRUE(Near(b->bounds().extents, {3, 2, 1}));
  // The box now covers x from 3 to 9 and z from 9 to 11. So the ray at x = 8.5 enters at z = 9,
  // while those at 2.5 and 0 pass by its side.
  ASSERT_EQ(Cast(Forward({8.5f, 0, 0}), 1e30f, Physics::kDefaultRaycastLayers, &hit), "box");
  EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
  EXPECT_TRUE(Near(hit.normal, {0, 0, -1}));
  EXPECT_EQ(Cast(Forward({2.5f, 0, 0})), "");
  EXPECT_EQ(Cast(Forward()), "");
}

TEST_F(PhysicsTest, RayStartingInsideABoxPassesThroughIt) {
  Box("room", {0, 0, 0}, {10, 10, 10});
  Box("wall", {0, 0, 8});
  RaycastHit hit;
  // The room spans -5 to 5 around the ray's origin, and not even its exit face at z = 5 counts as
  // a hit. Cast from z = -20 the same box is hit, so it is the starting point that matters.
  EXPECT_EQ(Cast(Forward(), 1e30f, Physics::kDefaultRaycastLayers, &hit), "wall");
  EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
  EXPECT_EQ(Cast(Ray{{0, 0, -20}, {0, 0, 1}}), "room");
}

TEST_F(PhysicsTest, IgnoredLayerDisabledInactiveAndDestroyedCollidersAreSkipped) {
  BoxCollider* ignored = Box("ignored", {0, 0, 2});
  ignored->gameObject()->layer = Physics::kIgnoreRaycastLayer;
  BoxCollider* disabled = Box("disabled", {0, 0, 3});
  disabled->SetEnabled(false);
  BoxCollider* inactive = Box("inactive", {0, 0, 4});
  inactive->gameObject()->SetActive(false);
  BoxCollider* doomed = Box("doomed", {0, 0, 5});
  // No frame runs between this and the casts, so a destroyed object must drop out of them at once.
  engine().world().Destroy(doomed->gameObject());
  BoxCollider* other = Box("other", {0, 0, 6});
  other->gameObject()->layer = 8;

  EXPECT_EQ(Cast(Forward()), "other");
  EXPECT_EQ(Cast(Forward(), 1e30f, 1 << Physics::kIgnoreRaycastLayer), "ignored") << "an explicit mask reaches layer 2";
  EXPECT_EQ(Cast(Forward(), 1e30f, 1 << 0), "") << "layer 8 is outside the mask";

  disabled->SetEnabled(true);
  EXPECT_EQ(Cast(Forward()), "disabled");
  inactive->gameObject()->SetActive(true);
  disabled->gameObject()->SetActive(false);
  EXPECT_EQ(Cast(Forward()), "inactive");
  Frame();
  // Of five boxes one was destroyed and one sits on an inactive object. The box on the ignored
  // layer still counts: layers are weighed per cast, not on registration.
  EXPECT_EQ(engine().physics().colliders().size(), 3u) << "ignored, inactive, other";
}

TEST_F(PhysicsTest, MeshColliderHitsTrianglesAndKeepsItsBakedShape) {
  auto quad = Quad();
  MeshCollider* mc = MeshAt("quad", {0, 0, 3}, quad);
  Box("box", {0, 0, 5}, {10, 10, 1});  // front face at z = 4.5
  RaycastHit hit;
  // x > y picks triangle 1 of the quad; the next cast, with the signs swapped, lands in triangle
  // 0.
  ASSERT_EQ(Cast(Forward({0.5f, -0.5f, 0}), 1e30f, Physics::kDefaultRaycastLayers, &hit), "quad");
  EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
  EXPECT_TRUE(Near(hit.point, {0.5f, -0.5f, 3}));
  EXPECT_TRUE(Near(hit.normal, {0, 0, -1})) << "the normal faces the ray";
  EXPECT_EQ(hit.triangleIndex, 1);
  ASSERT_EQ(Cast(Forward({-0.5f, 0.5f, 0}), 1e30f, Physics::kDefaultRaycastLayers, &hit), "quad");
  EXPECT_EQ(hit.triangleIndex, 0);
  EXPECT_EQ(Cast(Forward({1.5f, 0, 0})), "box") << "outside the triangles the box behind is hit";

  // Move the mesh's vertices back to z = 8 (local 5): the collider keeps its shape...
  std::vector<Vector3> moved = quad->vertices;
  for (Vector3& v : moved) v.z = 5;
  quad->SetVertices(moved);
  EXPECT_EQ(Cast(Forward(), 1e30f, Physics::kDefaultRaycastLayers, &hit), "quad");
  EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
  EXPECT_EQ(mc->bakeCount(), 1);
  // ...until the mesh is assigned again.
  mc->SetSharedMesh(quad);
  // The same pointer is assigned, so skipping the bake for an unchanged mesh would fail here. The
  // new shape lies at 3 + 5 = 8, behind the box face at 4.5.
  EXPECT_EQ(mc->bakeCount(), 2);
  EXPECT_EQ(Cast(Forward()), "box");
  mc->transform()->localPosition = {0, 0, -3};
  EXPECT_EQ(Cast(Forward(), 1e30f, Physics::kDefaultRaycastLayers, &hit), "quad");
  EXPECT_NEAR(hit.distance, 2.0f, 1e-4f) << "the baked shape follows the transform";

  mc->SetSharedMesh(nullptr);
  EXPECT_EQ(Cast(Forward()), "box");
}

TEST_F(PhysicsTest, MeshColliderTakesTheMeshFilterMeshOnAwake) {
  GameObject* o = GameObject::Create("quad");
  // While the object is inactive Awake is held back, which leaves time to give the filter its mesh
  // before the collider looks for one.
  o->SetActive(false);
  o->transform()->localPosition = {0, 0, 4};
  o->transform()->localScale = {1, 1, 2};
  o->AddComponent<engine::MeshFilter>()->sharedMesh = Quad();
  MeshCollider* mc = o->AddComponent<MeshCollider>();
  EXPECT_EQ(mc->sharedMesh(), nullptr);
  o->SetActive(true);
  EXPECT_EQ(mc->sharedMesh(), o->GetComponent<engine::MeshFilter>()->sharedMesh);
  EXPECT_EQ(Cast(Forward()), "quad");
  EXPECT_TRUE(Near(mc->bounds().center, {0, 0, 4}));
}

// Adds a static box and a body that starts 2 m above it: the body's underside is at 3 - 0.5 = 2.5,
// the top face at 0.5. Both carry a recorder, so the reports of the two sides can be compared.
class FallingBoxTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    ground = Box("ground", {0, 0, 0}, {10, 1, 10});  // top face at y = 0.5
    groundLog = ground->gameObject()->AddComponent<RecordingComponent>();
    GameObject* o = GameObject::Create("body");
    o->transform()->localPosition = {0, 3, 0};
    bodyCollider = o->AddComponent<BoxCollider>();
    body = o->AddComponent<Rigidbody>();
    bodyLog = o->AddComponent<RecordingComponent>();
    RecordingComponent::ClearLog();
  }
  // Frames of 1/60 s until the body first touches, at most two seconds.
  void FallUntilContact() {
    // 120 frames at 1/60 s are two seconds; a 2 m fall takes about 0.64 s, so running out means
    // the contact was missed.
    for (int i = 0; i < 120 && bodyLog->enters.empty(); ++i) Frame();
    ASSERT_EQ(bodyLog->enters.size(), 1u) << "no contact after two seconds";
  }
  BoxCollider* ground = nullptr;
  BoxCollider* bodyCollider = nullptr;
  Rigidbody* body = nullptr;
  RecordingComponent* groundLog = nullptr;
  RecordingComponent* bodyLog = nullptr;
};

TEST_F(FallingBoxTest, EnterOnceWithImpactVelocityAndContacts) {
  FallUntilContact();
  const engine::Collision& toBody = bodyLog->enters[0];
  // Free fall from 2 m: about sqrt(2 g h) = 6.3 m/s; the other side is still, so
  // relativeVelocity (other minus this) points up for the body.
  EXPECT_GT(toBody.relativeVelocity.y, 5.5f);
  EXPECT_LT(toBody.relativeVelocity.y, 7.0f);
  EXPECT_NEAR(toBody.relativeVelocity.x, 0, 1e-5f);
  EXPECT_EQ(toBody.collider, ground);
  EXPECT_EQ(toBody.rigidbody, nullptr);
  EXPECT_EQ(toBody.gameObject(), ground->gameObject());
  ASSERT_EQ(toBody.contacts.size(), 1u);
  EXPECT_TRUE(Near(toBody.contacts[0].normal, {0, 1, 0})) << "from the other collider towards this one";
  EXPECT_EQ(toBody.contacts[0].thisCollider, bodyCollider);
  EXPECT_EQ(toBody.contacts[0].otherCollider, ground);
  // The tolerance allows for overlap: at 6.3 m/s the body covers about 0.1 m in 1/60 s.
  EXPECT_NEAR(toBody.contacts[0].point.y, 0.5f, 0.15f);
  EXPECT_LE(toBody.contacts[0].separation, 0.0f);

  ASSERT_EQ(groundLog->enters.size(), 1u) << "the static side hears about it too";
  const engine::Collision& toGround = groundLog->enters[0];
  EXPECT_TRUE(Near(toGround.relativeVelocity, -toBody.relativeVelocity));
  EXPECT_EQ(toGround.collider, bodyCollider);
  EXPECT_EQ(toGround.rigidbody, body);
  ASSERT_EQ(toGround.contacts.size(), 1u);
  EXPECT_TRUE(Near(toGround.contacts[0].normal, {0, -1, 0}));
  EXPECT_EQ(toGround.contacts[0].thisCollider, ground);

  EXPECT_EQ(RecordingComponent::Only({"OnCollisionEnter"}),
            (Strings{"OnCollisionEnter:body", "OnCollisionEnter:ground"}));
}

TEST_F(FallingBoxTest, RestsWithStayThenExitsWhenLifted) {
  FallUntilContact();
  engine().RunFor(1.0);
  EXPECT_EQ(bodyLog->enters.size(), 1u) << "resting contact is not a new collision";
  EXPECT_GE(bodyLog->stays.size(), 45u) << "a stay report every physics step";
  EXPECT_EQ(groundLog->stays.size(), bodyLog->stays.size());
  EXPECT_TRUE(bodyLog->exits.empty());
  // Top face at 0.5 plus half the body's height, 0.5.
  EXPECT_NEAR(body->transform()->position().y, 1.0f, 0.02f) << "resting on the top face";
  EXPECT_LT(std::abs(body->velocity.y), 0.5f);

  Strings order = RecordingComponent::Only({"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"});
  // Both enters come before the first stay, so index 2 is the body's stay.
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order[0], "OnCollisionEnter:body");
  EXPECT_EQ(order[2], "OnCollisionStay:body");

  // Lift it well clear and hold it there.
  body->transform()->SetPosition({0, 5, 0});
  body->velocity = Vector3(0);
  // Kinematic keeps gravity from pulling it back down, so only the one exit can follow.
  body->isKinematic = true;
  size_t stays = bodyLog->stays.size();
  engine().RunFor(0.5);
  ASSERT_EQ(bodyLog->exits.size(), 1u);
  ASSERT_EQ(groundLog->exits.size(), 1u);
  EXPECT_EQ(bodyLog->exits[0].collider, ground);
  EXPECT_EQ(groundLog->exits[0].collider, bodyCollider);
  EXPECT_EQ(bodyLog->stays.size(), stays) << "no stay after the exit";
  EXPECT_EQ(RecordingComponent::Only({"OnCollisionExit"}), (Strings{"OnCollisionExit:body", "OnCollisionExit:ground"}));

  // Dropped again: a fresh enter.
  body->isKinematic = false;
  // The drop from y = 5 is 4 m and takes about 0.9 s, well within the run.
  engine().RunFor(1.5);
  EXPECT_EQ(bodyLog->enters.size(), 2u);
}

TEST_F(FallingBoxTest, NoReportsWithoutGravityOrWithADisabledCollider) {
  body->useGravity = false;
  engine().RunFor(1.0);
  EXPECT_NEAR(body->transform()->position().y, 3.0f, 1e-5f);
  EXPECT_TRUE(bodyLog->enters.empty());

  body->useGravity = true;
  ground->SetEnabled(false);
  engine().RunFor(1.0);
  EXPECT_TRUE(bodyLog->enters.empty()) << "a disabled collider takes no part";
  EXPECT_LT(body->transform()->position().y, 0.0f) << "it fell through";
}

TEST_F(FallingBoxTest, DestroyingATouchingBodyEndsTheContact) {
  FallUntilContact();
  engine().world().Destroy(body->gameObject());
  engine().RunFor(0.2);
  // Whether the ground hears an exit for a destroyed partner is left open; at most one may come.
  EXPECT_LE(groundLog->exits.size(), 1u);
  EXPECT_EQ(engine().physics().colliders().size(), 1u);
  // Counted after the contact has had time to end, so any later stay is a leftover.
  size_t stays = groundLog->stays.size();
  engine().RunFor(0.2);
  EXPECT_EQ(groundLog->stays.size(), stays);
}

}  // namespace

// The hierarchy finds exactly what a walk over every triangle finds.
TEST(MeshColliderHierarchyTest, MatchesEveryTriangleWalk) {
  testing_support::TempDir data;
  engine::EngineOptions o;
  o.assetsRoot = SLIMETOY_ASSETS_DIR;
  o.persistentDataPath = data.path();
  engine::Engine e(o);
  // Cloned so that the dents below do not touch the loaded mesh.
  auto mesh = e.resources().Load<engine::Mesh>("Meshes/slime")->Clone();
  // Dent it so the surface is not flat.
  for (size_t i = 0; i < mesh->vertices.size(); ++i) mesh->vertices[i].y -= 0.8f * std::sin(float(i) * 0.37f);
  engine::GameObject* go = e.world().CreateObject("Sheet");
  go->transform()->localPosition = {0.3f, -0.2f, 0.1f};
  go->transform()->SetLocalEulerAngles({10, 20, 0});
  auto* collider = go->AddComponent<engine::MeshCollider>();
  // The shape is baked on assignment, so the dents must already be in place.
  collider->SetSharedMesh(mesh);
  engine::Matrix4x4 m = go->transform()->localToWorldMatrix();
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-6, 6), dir(-0.4f, 0.4f);
  int hits = 0;
  for (int k = 0; k < 400; ++k) {
    // Rays start at y = 8 and lean at most 0.4 along x and z per unit down. Normalizing makes the
    // reference distance a world length, comparable with hit.distance.
    engine::Ray ray{{pos(rng), 8, pos(rng)}, glm::normalize(engine::Vector3(dir(rng), -1, dir(rng)))};
    // Reference: every triangle.
    float best = 1e30f;
    const auto& tris = mesh->submeshes[0];
    for (size_t t = 0; t < tris.size(); t += 3) {
      engine::Vector3 a(m * engine::Vector4(mesh->vertices[tris[t]], 1)), b(m * engine::Vector4(mesh->vertices[tris[t + 1]], 1)),
          c(m * engine::Vector4(mesh->vertices[tris[t + 2]], 1));
      // Moeller-Trumbore test in world space: u and v weigh b and c, and the point is inside when
      // both are at least 0 and sum to at most 1. A det near 0 means the ray runs parallel to the
      // triangle; its sign is not used to cull, so both sides count.
      engine::Vector3 e1 = b - a, e2 = c - a, p = glm::cross(ray.direction, e2);
      float det = glm::dot(e1, p);
      if (std::abs(det) < 1e-12f) continue;
      engine::Vector3 s = ray.origin - a, q = glm::cross(s, e1);
      float u = glm::dot(s, p) / det, v = glm::dot(ray.direction, q) / det, dist = glm::dot(e2, q) / det;
      if (u >= 0 && v >= 0 && u + v <= 1 && dist >= 0) best = std::min(best, dist);
    }
    engine::RaycastHit hit;
    bool got = collider->Raycast(ray, 1e30f, hit);
    // best stays at 1e30 when no triangle was met, so the two must agree on misses as well as
    // hits.
    ASSERT_EQ(got, best < 1e30f) << "ray " << k;
    if (got) {
      ++hits;
      EXPECT_NEAR(hit.distance, best, 1e-3f) << "ray " << k;
    }
  }
  // Without enough hits the comparison could pass on misses alone.
  EXPECT_GT(hits, 100);
}
