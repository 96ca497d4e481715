// The mixture slime's controller: the record's look, inner-object kinds, physics and
// sound at start, the star box without a record, and the app opening a mixture slime.

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "app/AppHost.h"
#include "backend/OrvaConfigCache.h"
#include "content/JsonDump.h"
#include "engine/core/Singleton.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/util/Log.h"
#include "play/AudioSys.h"
#include "play/StarContainer.h"
#include "play/StarSoftBody.h"
#include "tests/common/EngineTest.h"
#include "tests/common/TempDir.h"
#include "tests/play/PlaySceneTest.h"

using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;
using playtest::MixtureRecord;

namespace {

// Inner objects per kind, by the name their template gives them.
std::map<std::string, int> Kinds(const StarSoftBody& body) {
  std::map<std::string, int> out;
  // Entries whose entity is gone are skipped, so a lost object shows up as a total below 100.
  for (const InternalObject& o : body.internalObjects())
    if (engine::GameObject* e = o.entity.get()) ++out[e->name()];
  return out;
}

// The order is force, forceOffset, springForce, damping, uniformScale, sigma; the expected arrays
// in the tests rely on it.
std::array<float, 6> PhysicsOf(const StarSoftBody& b) {
  return {b.force, b.forceOffset, b.springForce, b.damping, b.uniformScale, b.sigma};
}

// Gives an empty string when the renderer or its material is missing, so a comparison fails
// instead of dereferencing null.
std::string BottomMaterial(const StarContainer& c) {
  engine::MeshRenderer* r = c.m_BottomMesh.get();
  return r && r->sharedMaterial() ? r->sharedMaterial()->path : "";
}

class StarContainerTest : public playtest::PlaySceneTest {
 protected:
  // Creates the template (a record handed over as the game view window does), then
  // runs frames until the first physics step has scattered the inner objects.
  StarContainer* Open(const std::shared_ptr<engine::Template>& tmpl, const SlimeData* record, bool clone = false) {
    EXPECT_TRUE(tmpl);
    engine::GameObject* root = clone ? engine::Instantiate(tmpl) : engine::InstantiateNamed(tmpl);
    StarContainer* c = root->GetComponentInChildren<StarContainer>(true);
    // The record goes in before any frame runs, so the container already holds it when the inner
    // objects are scattered.
    if (record) c->SetModel(*record);
    // A frame need not contain a physics step, so the loop waits on the step counter instead of
    // running a fixed number of frames.
    long long before = engine().time().fixedStepCount;
    while (engine().time().fixedStepCount == before) Frame();
    return c;
  }
  StarContainer* OpenMix(const SlimeData& record) {
    return Open(engine().resources().Load<engine::Template>("Prefabs/Game/MixContainer"), &record);
  }
};

// Opens the same template with three records, so whatever differs between the cases has to come
// from the record.
TEST_F(StarContainerTest, RecordGivesTheBottomMaterialTheInnerKindsThePhysicsAndTheSound) {
  struct Case {
    const char* id;
    std::set<std::string> kinds;
  };
  // The template itself scatters stars: diamonds and sequins can only come from the record.
  for (const Case& c : {Case{"mixstar", {"Star(Clone)"}}, Case{"mixdiamond", {"Diamond(Clone)"}},
                        Case{"mixsequin", {"CoinYellow(Clone)", "CoinBlue(Clone)"}}}) {
    SCOPED_TRACE(c.id);
    const SlimeData record = MixtureRecord(c.id);
    StarContainer* container = OpenMix(record);
    StarSoftBody* body = container->m_hitBody.get();
    ASSERT_TRUE(body);
    EXPECT_EQ(BottomMaterial(*container), std::string("Materials/") + c.id + "/" + c.id);
    const auto& p = *record.physics;
    // Compared exactly, since the values should be copied from the record without any arithmetic.
    EXPECT_EQ(PhysicsOf(*body),
              (std::array<float, 6>{p.force, p.forceOffset, p.springForce, p.damping, p.uniformScale, p.sigma}));
    EXPECT_EQ(container->m_audioPlayer->soundName, record.sound);
    EXPECT_EQ(container->m_audioPlayer->metaId, c.id);

    std::map<std::string, int> kinds = Kinds(*body);
    std::set<std::string> names;
    int total = 0;
    for (const auto& [name, n] : kinds) {
      names.insert(name);
      total += n;
      // Each of the kinds is picked with equal chance: 100 / kinds, far from the edges.
      EXPECT_GT(n, 100 / int(c.kinds.size()) - 30) << name;
    }
    // Comparing whole sets catches a stray star from the template as well as a kind that was never
    // picked.
    EXPECT_EQ(names, c.kinds);
    EXPECT_EQ(total, 100);
    // Clears the scene and loads Main again so the next case does not run beside this container.
    engine().world().DestroySceneObjects();
    engine().LoadSceneNow("Main");
  }
}

TEST_F(StarContainerTest, RecordKindsAreUsedEvenWhenTheBodyStartsFirst) {
  // The body's object comes before the container's in the tree, so its Start runs first.
  auto tmpl = std::make_shared<engine::Template>();
  tmpl->path = "Prefabs/Test/BodyFirst";
  // The body lists stars and the bottom layer wears mixstar, so the diamonds and the mixdiamond
  // material expected below can only come from the record.
  tmpl->root = nlohmann::json::parse(R"({
    "name": "BodyFirst",
    "children": [
      {"name": "Slime", "components": [
        {"type": "MeshFilter", "mesh": "Meshes/slime"},
        {"type": "MeshRenderer", "materials": ["Materials/mixtop/mixtop"]},
        {"type": "BoxCollider", "center": [0, -0.3, 0], "size": [10, 0.6, 10]},
        {"type": "StarSoftBody", "ItemTemplates": ["Prefabs/Game/TemplateStar"]}]},
      {"name": "Bottom", "position": [0, -3.6, 0], "components": [
        {"type": "MeshFilter", "mesh": "Meshes/slime"},
        {"type": "MeshRenderer", "materials": ["Materials/mixstar/mixstar"]}]},
      {"name": "Controller", "components": [
        {"type": "StarContainer", "m_hitBody": "Slime", "m_BottomMesh": "Bottom"}]}
    ]})");
  const SlimeData record = MixtureRecord("mixdiamond");
  StarContainer* container = Open(tmpl, &record);
  StarSoftBody* body = container->m_hitBody.get();
  ASSERT_TRUE(body && body->prepared());
  // All 100 must be diamonds; a single star would mean the body scattered its own list before the
  // record reached it.
  EXPECT_EQ(Kinds(*body), (std::map<std::string, int>{{"Diamond(Clone)", 100}}));
  EXPECT_EQ(BottomMaterial(*container), "Materials/mixdiamond/mixdiamond");
}

// With no record the container must leave everything to the template: material, inner kinds,
// physics and an empty sound name.
TEST_F(StarContainerTest, StarBoxWithoutARecordKeepsItsOwnSettings) {
  auto tmpl = engine().resources().Load<engine::Template>("Prefabs/StarContainer");
  ASSERT_TRUE(tmpl);
  // As the wheel's play scene creates it.
  StarContainer* container = Open(tmpl, nullptr, true);
  EXPECT_EQ(container->gameObject()->name(), "StarContainer(Clone)");
  StarSoftBody* body = container->m_hitBody.get();
  ASSERT_TRUE(body && body->prepared());
  EXPECT_FALSE(container->m_currentModel);
  EXPECT_EQ(BottomMaterial(*container), "Materials/mixstar/mixstar");
  EXPECT_EQ(Kinds(*body), (std::map<std::string, int>{{"Star(Clone)", 100}}));
  EXPECT_EQ(PhysicsOf(*body), (std::array<float, 6>{100, 0, 14, 6.8f, 0.97f, 1}));
  EXPECT_EQ(container->m_audioPlayer->soundName, "");
  ASSERT_TRUE(body->bottomMesh());
  // The bottom layer has the same vertex positions as the sheet once the first step has run.
  EXPECT_EQ(body->bottomMesh()->vertices, body->workingMesh()->vertices);
}

TEST_F(StarContainerTest, MissingMaterialAndInnerKindsLeaveTheTemplatesOwn) {
  SlimeData record = MixtureRecord("mixstar");
  record.metaId = "no_such_slime";
  // Neither entry gives a usable inner object, so the list ends up empty and the body falls back
  // to its own stars.
  record.mixObjects = std::vector<std::string>{"TemplateNoSuchThing", "../../Scenes/Main"};
  // Capturing has to start before the container opens, because the warnings are logged while the
  // record is applied.
  engine::LogCapture cap;
  StarContainer* container = OpenMix(record);
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning,
                           "StarContainer: no built-in material "
                           "Materials/no_such_slime/no_such_slime; the bottom layer keeps its own"));
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning,
                           "StarContainer: slime 'no_such_slime' names a missing inner object TemplateNoSuchThing"));
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning,
                           "StarContainer: slime 'no_such_slime' names no inner object; the body keeps its own"));
  EXPECT_EQ(BottomMaterial(*container), "Materials/mixstar/mixstar");
  EXPECT_EQ(Kinds(*container->m_hitBody), (std::map<std::string, int>{{"Star(Clone)", 100}}));

  // Without physics the body keeps its values.
  engine().world().DestroySceneObjects();
  engine().LoadSceneNow("Main");
  record = MixtureRecord("mixdiamond");
  record.physics.reset();
  container = OpenMix(record);
  // These are the numbers the star box test also expects. The diamonds below show that the rest of
  // the record still applies when its physics is absent.
  EXPECT_EQ(PhysicsOf(*container->m_hitBody), (std::array<float, 6>{100, 0, 14, 6.8f, 0.97f, 1}));
  EXPECT_EQ(Kinds(*container->m_hitBody), (std::map<std::string, int>{{"Diamond(Clone)", 100}}));
}

TEST_F(StarContainerTest, TouchesDentTheSheetWithTheirObjects) {
  StarContainer* container = OpenMix(MixtureRecord("mixsequin"));
  StarSoftBody* body = container->m_hitBody.get();
  // A copy of the undented positions, against which the dent is measured after the drag.
  const std::vector<Vector3> rest = body->restMesh()->vertices;
  // Drag across the middle of the slime and back.
  auto touch = [&](TouchPhase phase, Vector2 pos, Vector2 delta) {
    engine::Touch t;
    t.fingerId = 0;
    t.phase = phase;
    t.position = pos;
    t.deltaPosition = delta;
    engine().input().SetTouches({t});
    Frame();
  };
  touch(TouchPhase::Began, {300, 667}, {0, 0});
  // Thirty moves of 5 take the finger from x = 300 to x = 450, and each delta matches the change
  // in position.
  for (int i = 1; i <= 30; ++i) touch(TouchPhase::Moved, {300.0f + 5 * i, 667}, {5, 0});
  float deepest = 0;
  // Starts at 0 and keeps the most negative drop, so the check below needs at least one vertex
  // more than 0.3 under its rest height.
  for (size_t i = 0; i < rest.size(); ++i) deepest = std::min(deepest, body->workingMesh()->vertices[i].y - rest[i].y);
  EXPECT_LT(deepest, -0.3f);
  for (const InternalObject& o : body->internalObjects()) {
    const Vector3 v = body->workingMesh()->vertices[size_t(o.index)];
    // Each object sits exactly 3 below the current position of its own vertex, dented or not.
    ASSERT_EQ(o.entity->transform()->localPosition, Vector3(v.x, v.y - 3, v.z));
  }
}

// Runs the whole app instead of the play scene fixture, from finding the slime's record to the
// scattered objects.
TEST(StarContainerAppTest, AppOpensAMixtureSlimeAsMixContainer) {
  // The cache is a process-wide singleton, so it is reset to keep data from earlier tests out of
  // this one.
  engine::Singleton<OrvaClient::OrvaConfigCache>::ResetForTesting();
  // Declared before the host, so the directory outlives it: locals are destroyed in reverse order.
  testing_support::TempDir data;
  AppOptions options;
  options.dataDir = data.path();
  options.assetsDir = SLIMETOY_ASSETS_DIR;
  std::string error;
  auto host = AppHost::Create(options, error);
  ASSERT_TRUE(host) << error;
  auto record = host->FindSlime("mixstar", error);
  ASSERT_TRUE(record) << error;
  ASSERT_EQ(record->slimeType, SlimeModelType::Mixture);
  ASSERT_TRUE(host->OpenSlime(*record, error)) << error;

  engine::Engine& e = host->engine();
  engine::GameObject* root = e.world().Find("MixContainer");
  ASSERT_TRUE(root);
  // A mixture slime must open its own container and not the ordinary one beside it.
  EXPECT_FALSE(e.world().Find("SlimeContainer"));
  auto* container = root->GetComponent<StarContainer>();
  ASSERT_TRUE(container && container->m_currentModel);
  EXPECT_EQ(container->m_currentModel->metaId, "mixstar");
  EXPECT_EQ(e.prefs().GetString("CurrentMetaId", ""), "mixstar");
  // Three frames of 1/60 s make 0.05 s, enough for the first physics step to scatter the objects.
  for (int i = 0; i < 3; ++i) e.Frame(1.0 / 60.0);
  EXPECT_EQ(Kinds(*container->m_hitBody), (std::map<std::string, int>{{"Star(Clone)", 100}}));
  EXPECT_EQ(BottomMaterial(*container), "Materials/mixstar/mixstar");

  // Kinds the app cannot open yet are still refused.
  SlimeData asmr = *record;
  // A distinct id lets the check below prove that the error names the refused slime and is not
  // left over from an earlier call.
  asmr.metaId = "asmr_thing";
  asmr.slimeType = SlimeModelType::ASMR;
  EXPECT_FALSE(host->OpenSlime(asmr, error));
  EXPECT_NE(error.find("asmr_thing"), std::string::npos);
}

}  // namespace
