// Touch pipeline and slime switching of the play controllers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "play/AudioSys.h"
#include "play/DesignPanelController.h"
#include "play/GameStart.h"
#include "play/ParamController.h"
#include "play/PlayHooks.h"
#include "play/PsoftBody.h"
#include "play/SlimeContainer.h"
#include "play/SlimeController.h"
#include "play/SlimeUISystem.h"
#include "tests/play/PlaySceneTest.h"

namespace fs = std::filesystem;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;
using playtest::kCentre;

namespace {

// The expected numbers in the push tests come from these values: the first is the force (260) and
// the fourth the damping (0.9). Changing either means recomputing those expectations.
JsonDump::Physics DefaultPhysics() { return {260, 0.001f, 2, 0.9f, 1, 1}; }

// Without a `resourceURL` the record takes the built-in path; with one, the container looks for
// the package on disk or starts the lock flow. The sound name is derived from the id, so "bubble"
// expects "bubble_sound".
SlimeData Record(const std::string& id, std::optional<std::string> resourceURL = std::nullopt) {
  SlimeData r;
  r.metaId = id;
  r.displayName = id;
  r.physics = DefaultPhysics();
  r.sound = id + "_sound";
  r.resourceURL = std::move(resourceURL);
  r.type = "Free";
  return r;
}

class PlayTest : public playtest::PlaySceneTest {
 protected:
  // The screen point the tests press to hit the slime; the velocity checks read vertex `kCentre`
  // for a touch here.
  Vector2 Centre() const { return {375, 667}; }
  // Frames until exactly one more physics step has run, with the same touches.
  void UntilStep(const std::vector<engine::Touch>& touches) {
    // A frame may run no physics step, so the touches are sent again until the counter moves. If
    // `fixedTime` was pushed ahead, put it back first, or this spins through frames until the
    // clock catches up.
    long long before = engine().time().fixedStepCount;
    while (engine().time().fixedStepCount == before) TouchFrame(touches);
  }
};

class SlimeContainerTest : public PlayTest {
 protected:
  // Instantiates the prefab and returns its soft body, which callers check before relying on it. A
  // second call in one test adds another instance and points `container` at the newest.
  PsoftBody* Open(const SlimeData& record) {
    auto tmpl = engine().resources().Load<engine::Template>("Prefabs/Game/SlimeContainer");
    EXPECT_TRUE(tmpl);
    engine::GameObject* root = engine::InstantiateNamed(tmpl);
    container = root->GetComponent<SlimeContainer>();
    // The record must be set before the first frame, because Start runs in that frame and works
    // from it.
    container->SetModel(record);
    TouchFrame({});  // Start
    return container->m_hitBody.get();
  }
  SlimeContainer* container = nullptr;
};

// Checks the size of one push. The expected change is about -5.106, and the 0.05 tolerance leaves
// no room for a second push in the same step, which would roughly double it.
TEST_F(SlimeContainerTest, StillFingerPushesStraightDownOncePerStep) {
  PsoftBody* body = Open(Record("cloud_cream"));
  ASSERT_TRUE(body && body->prepared());
  EXPECT_TRUE(body->gameObject()->GetComponent<engine::MeshCollider>());
  // The finger goes down (no pair), then rests: one zero-offset pair per frame.
  TouchFrame({At(0, TouchPhase::Began, Centre())});
  // A finger that has just gone down has no previous position, so nothing may be queued yet.
  ASSERT_EQ(container->touchList.size(), 0u);
  Vector3 before = body->velocities()[kCentre];
  UntilStep({At(0, TouchPhase::Stationary, Centre())});
  Vector3 dv = body->velocities()[kCentre] - before;
  // 260 * 0.02 = 5.2 down, then the spring step keeps (1 - 0.9 * 0.02).
  EXPECT_NEAR(dv.y, -5.2f * 0.982f, 0.05f);
  EXPECT_NEAR(dv.x, 0, 1e-4);
  EXPECT_NEAR(dv.z, 0, 1e-4);
  // The physics step consumes the queued pairs; leftovers would push again in the next step.
  EXPECT_TRUE(container->touchList.empty());
}

TEST_F(SlimeContainerTest, ReleasedSlimeSettlesBackToRest) {
  SlimeData r = Record("cloud_cream");
  // The fourth value of 7 gives a damping factor of 1 - 7 * 0.02 = 0.86 per step, against 0.982
  // with the defaults, so the motion can die out within the four seconds run below.
  r.physics = JsonDump::Physics{80, 0.001f, 20, 7, 1, 1};
  PsoftBody* body = Open(r);
  TouchFrame({At(0, TouchPhase::Began, Centre())});
  // Thirty moves of 4 pixels end 120 pixels right of the centre, which is where the finger is
  // lifted later.
  for (int i = 1; i <= 30; ++i) TouchFrame({At(0, TouchPhase::Moved, Centre() + Vector2(i * 4, 0), {4, 0})});
  const auto& rest = body->restMesh()->vertices;
  // Largest distance of any vertex from its rest position, read from the working mesh at the time
  // of each call.
  auto maxOffset = [&] {
    float m = 0;
    for (size_t i = 0; i < rest.size(); ++i)
      m = std::max(m, engine::Magnitude(body->workingMesh()->vertices[i] - rest[i]));
    return m;
  };
  // Proves the drag really deformed the mesh; otherwise the settling check below would pass on a
  // slime that never moved.
  EXPECT_GT(maxOffset(), 0.3f);
  TouchFrame({At(0, TouchPhase::Ended, Centre() + Vector2(120, 0))});
  engine().RunFor(4.0);
  EXPECT_LT(maxOffset(), 0.01f);
}

// A drag of a single pixel must already push sideways as hard as down, so the sideways part does
// not grow from the drag length.
TEST_F(SlimeContainerTest, DragPushesAlongAsMuchAsDown) {
  PsoftBody* body = Open(Record("cloud_cream"));
  TouchFrame({At(0, TouchPhase::Began, Centre())});
  Vector3 before = body->velocities()[kCentre];
  // Screen right is world +x under the downward camera.
  UntilStep({At(0, TouchPhase::Moved, Centre() + Vector2(1, 0), {1, 0})});
  Vector3 dv = body->velocities()[kCentre] - before;
  // Without this bound, two zero components would satisfy the equality below.
  EXPECT_LT(dv.y, -4.0f);
  EXPECT_NEAR(dv.x, -dv.y, 0.1f);
}

TEST_F(SlimeContainerTest, TwoFingersGiveTwoPairsPerFrame) {
  Open(Record("cloud_cream"));
  Vector2 left{200, 667}, right{550, 667};
  TouchFrame({At(0, TouchPhase::Began, left), At(1, TouchPhase::Began, right)});
  // Frames without a physics step keep their pairs for the next step.
  engine().time().fixedTime = engine().time().time + 1;
  TouchFrame({At(0, TouchPhase::Stationary, left), At(1, TouchPhase::Stationary, right)});
  // The list is flat, two entries per pair: two fingers give 4 entries in one frame and 8 after
  // the second.
  EXPECT_EQ(container->touchList.size(), 4u);
  TouchFrame({At(0, TouchPhase::Stationary, left), At(1, TouchPhase::Stationary, right)});
  EXPECT_EQ(container->touchList.size(), 8u);
  // Makes a step due again, so the wait below ends promptly and the step can empty the list.
  engine().time().fixedTime = engine().time().time;
  UntilStep({});
  EXPECT_TRUE(container->touchList.empty());
}

TEST_F(SlimeContainerTest, TouchOffTheSlimeStartsAtTheOriginAndAMissDropsIt) {
  Open(Record("cloud_cream"));
  TouchFrame({At(0, TouchPhase::Began, {375, 20})});
  // Previous position off the slime, current on it: the pair starts at the origin.
  engine().input().SetTouches({At(0, TouchPhase::Moved, Centre(), Centre() - Vector2(375, 20))});
  engine().time().fixedTime = engine().time().time + 1;  // no physics step this frame
  Frame();
  ASSERT_EQ(container->touchList.size(), 2u);
  EXPECT_EQ(container->touchList[0], Vector3(0));
  // Current position off the slime: nothing.
  container->touchList.clear();
  // The reverse case: the previous position is now the centre, on the slime, yet a valid start is
  // not enough when the current position misses. Steps are still held back, so an empty list means
  // nothing was added, not that a step consumed it.
  engine().input().SetTouches({At(0, TouchPhase::Moved, {375, 20}, Vector2(375, 20) - Centre())});
  Frame();
  EXPECT_TRUE(container->touchList.empty());
}

// Every physics value differs from the defaults, so a body left on default settings cannot pass.
TEST_F(SlimeContainerTest, BuiltInMaterialAndPhysicsAndSound) {
  SlimeData r = Record("galaxy_glitter");
  r.physics = JsonDump::Physics{111, 0.002f, 3, 0.5f, 1.1f, 1.2f};
  PsoftBody* body = Open(r);
  auto* renderer = body->gameObject()->GetComponent<engine::Renderer>();
  ASSERT_EQ(renderer->sharedMaterials.size(), 1u);
  ASSERT_TRUE(renderer->sharedMaterial());
  // The id appears twice in the path, as the folder and as the material name.
  EXPECT_EQ(renderer->sharedMaterial()->path, "Materials/galaxy_glitter/galaxy_glitter");
  EXPECT_FLOAT_EQ(body->force, 111);
  EXPECT_FLOAT_EQ(body->sigma, 1.2f);
  EXPECT_EQ(container->m_audioPlayer->soundName, "galaxy_glitter_sound");
}

// The same kind of record takes two routes, decided by whether a file named after the id exists in
// the data folder.
TEST_F(SlimeContainerTest, DownloadableSlimeGoesToTheResourceCacheOrTheLockFlow) {
  Open(Record("not_here", "http://127.0.0.1:1/p.zip"));
  ASSERT_FALSE(PlayHooks::Instance().recorded().empty());
  EXPECT_EQ(PlayHooks::Instance().recorded()[0].what, "onCellClick");

  // The checks read the first recorded call, so those of the first container have to go.
  PlayHooks::Instance().ClearRecorded();
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // container looks for it.
  std::ofstream(dataDir() / "on_disk") << "package";
  Open(Record("on_disk", "http://127.0.0.1:1/p.zip"));
  ASSERT_FALSE(PlayHooks::Instance().recorded().empty());
  EXPECT_EQ(PlayHooks::Instance().recorded()[0].what, "SetMat");
  EXPECT_EQ(PlayHooks::Instance().recorded()[0].arg, "on_disk");
}

// The file does exist at the joined path, so a bare existence check would answer "SetMat"; the id
// has to be refused and the lock flow started instead.
TEST_F(SlimeContainerTest, HostileIdIsNeverTreatedAsOnTheDevice) {
  // A file outside the data folder that a traversing id would name.
  std::ofstream(dataDir().parent_path() / "outside") << "x";
  Open(Record("../outside", "http://127.0.0.1:1/p.zip"));
  ASSERT_FALSE(PlayHooks::Instance().recorded().empty());
  EXPECT_EQ(PlayHooks::Instance().recorded()[0].what, "onCellClick");
  fs::remove(dataDir().parent_path() / "outside");
}

// The play scene with the wheel, built in code; panels come from a test assets root.
class SlimeControllerTest : public PlayTest {
 protected:
  // Builds a temporary assets root. Large folders are linked, while `Prefabs` is a real directory,
  // so tests can write prefabs there without touching the shared assets.
  engine::EngineOptions Options() override {
    auto o = EngineTest::Options();
    assets_ = std::make_unique<testing_support::TempDir>("slimetoy-assets");
    for (const char* d : {"Meshes", "Materials", "Textures", "Scenes"})
      fs::create_directory_symlink(fs::path(SLIMETOY_ASSETS_DIR) / d, assets_->path() / d);
    fs::create_symlink(fs::path(SLIMETOY_ASSETS_DIR) / "Android_resource_v2.json",
                       assets_->path() / "Android_resource_v2.json");
    fs::create_directories(assets_->path() / "Prefabs" / "Game");
    fs::copy_file(fs::path(SLIMETOY_ASSETS_DIR) / "Prefabs/Game/SlimeContainer.prefab",
                  assets_->path() / "Prefabs/Game/SlimeContainer.prefab");
    o.assetsRoot = assets_->path();
    return o;
  }

  // Builds the scene in dependency order: panels and body first, then the controller on an
  // inactive object, switched on only once its body, start index and records are set.
  void SetUp() override {
    PlayTest::SetUp();
    auto& w = engine().world();
    w.CreateObject("Canvas");
    design = w.CreateObject("DesignUI");
    // An existing child lets the bubble test tell a panel placed first from one appended at the
    // end.
    w.CreateObject("Other", design);
    panel = w.CreateObject("DesignPanel");
    panel->AddComponent<DesignPanelController>();
    for (int i = 0; i < 6; ++i) w.CreateObject("Row", panel)->AddComponent<ParamController>()->paramIndex = i;
    w.CreateObject("UISystem")->AddComponent<SlimeUISystem>();

    engine::GameObject* body = engine::InstantiateNamed(engine().resources().Load<engine::Template>("Prefabs/Game/SlimeContainer"));
    // Keep only the soft body; the controller drives it.
    body->GetComponent<SlimeContainer>()->SetEnabled(false);
    universe = body->FindChild("Slime");

    engine::GameObject* holder = w.CreateObject("GameObj");
    // Kept inactive so the components do not start before the fields below are filled in.
    holder->SetActive(false);
    controller = holder->AddComponent<SlimeController>();
    holder->AddComponent<AudioSys>();
    controller->universeBody = universe;
    game = w.CreateObject("GameStart")->AddComponent<GameStart>();
    // Tests select slimes by position: 0 cloud_cream, 1 galaxy_glitter, 2 bubble, 3 neon_lime, 4
    // starbox. Reordering breaks them.
    game->dataArray = {Record("cloud_cream"), Record("galaxy_glitter"), Record("bubble"), Record("neon_lime"),
                       Record("starbox")};
    controller->startIndex = 0;
    holder->SetActive(true);
    Frame();
  }

  // Writes a prefab holding nothing but a name. Call it before the switch that loads the panel;
  // the name goes into the JSON unescaped.
  void WritePanel(const std::string& name) {
    std::ofstream(assets_->path() / "Prefabs" / (name + ".prefab")) << R"({"name":")" << name << R"("})";
  }

  std::unique_ptr<testing_support::TempDir> assets_;
  engine::GameObject* design = nullptr;
  engine::GameObject* panel = nullptr;
  engine::GameObject* universe = nullptr;
  SlimeController* controller = nullptr;
  GameStart* game = nullptr;
};

TEST_F(SlimeControllerTest, StartsOnTheStartSlimeAndReportsPlay) {
  EXPECT_EQ(controller->metaId, "cloud_cream");
  // The controller must drive the scene's own body, not a copy.
  EXPECT_EQ(controller->hitBody.get(), universe->GetComponent<PsoftBody>());
  EXPECT_EQ(controller->gameObject()->GetComponent<AudioSys>()->soundName, "cloud_cream_sound");
  const auto& calls = PlayHooks::Instance().recorded();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().what, "StartPlay");
  EXPECT_EQ(calls.back().arg, "0");
}

TEST_F(SlimeControllerTest, WheelSwitchReportsEndAndStartAndSameIndexDoesNothing) {
  PlayHooks::Instance().ClearRecorded();
  controller->RotateToChangeSlime(3);
  const auto& calls = PlayHooks::Instance().recorded();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].what, "StartPlay");
  // Not the slime index: it is "0" after the initial start and "1" here, although the wheel moved
  // to 3.
  EXPECT_EQ(calls[0].arg, "1");
  // The old slime's end is reported before the new one's start, each with its own id.
  EXPECT_EQ(calls[1].arg, "EndPlaySlime");
  EXPECT_EQ(calls[1].parameters.at("slimeID"), "cloud_cream");
  // The elapsed time varies, so only its being a number is checked; `std::stod` throws when no
  // number can be read.
  EXPECT_NO_THROW(std::stod(calls[1].parameters.at("time")));
  EXPECT_EQ(calls[2].arg, "StartPlaySlime");
  EXPECT_EQ(calls[2].parameters.at("where"), "turntable");
  EXPECT_EQ(calls[2].parameters.at("slimeID"), "neon_lime");
  EXPECT_EQ(controller->metaId, "neon_lime");

  PlayHooks::Instance().ClearRecorded();
  controller->RotateToChangeSlime(3);
  EXPECT_TRUE(PlayHooks::Instance().recorded().empty());
}

TEST_F(SlimeControllerTest, TouchesWhileTheFirstFingerIsOverAWidgetAreIgnored) {
  // Only finger 0 counts as over a widget. Finger 1 rests on the slime and must still be ignored.
  engine().input().pointerOverUI = [](int id) { return id == 0; };
  TouchFrame({At(0, TouchPhase::Began, {10, 10}), At(1, TouchPhase::Began, Centre())});
  // Holds back physics steps, so an empty list cannot come from a step having consumed the pairs.
  engine().time().fixedTime = engine().time().time + 1;
  TouchFrame({At(0, TouchPhase::Stationary, {10, 10}), At(1, TouchPhase::Stationary, Centre())});
  EXPECT_TRUE(controller->touchList.empty());
  engine().input().pointerOverUI = nullptr;
  TouchFrame({At(0, TouchPhase::Stationary, {10, 10}), At(1, TouchPhase::Stationary, Centre())});
  EXPECT_EQ(controller->touchList.size(), 2u);  // finger 0 misses the slime
}

TEST_F(SlimeControllerTest, BubbleOpensItsPanelFirstAndANormalSlimeClosesIt) {
  WritePanel("BubbleHex");
  controller->RotateToChangeSlime(2);
  ASSERT_GE(design->childCount(), 2);
  // The panel has to come ahead of the "Other" child that was there before it.
  EXPECT_EQ(design->GetChild(0)->name(), "BubbleHex");
  controller->RotateToChangeSlime(1);
  engine::GameObject* hidden = design->FindChild("BubbleHex");
  ASSERT_TRUE(hidden);
  // Closing keeps the panel object alive: it is moved far away and scaled to zero, so it can still
  // be found under its parent.
  EXPECT_EQ(hidden->transform()->localPosition, Vector3(9999, 9999, 0));
  EXPECT_EQ(hidden->transform()->localScale, Vector3(0));
}

TEST_F(SlimeControllerTest, StarBoxReplacesTheBodyUntilTheNextSwitch) {
  std::ofstream(assets_->path() / "Prefabs" / "StarContainer.prefab")
      << R"({"name":"StarContainer","children":[{"name":"Star","components":[{"type":"MeshFilter","mesh":"Meshes/slime"},{"type":"MeshRenderer"},{"type":"PsoftBody"}]}]})";
  controller->RotateToChangeSlime(4);
  // The normal body is only deactivated, which lets the next switch bring it back.
  EXPECT_FALSE(universe->activeSelf());
  engine::GameObject* star = engine::GameObject::Find("StarContainer(Clone)");
  ASSERT_TRUE(star);
  // The reference turns false once the object is destroyed, which the raw pointer cannot show.
  engine::Ref<engine::GameObject> starRef(star);
  Frame();
  controller->RotateToChangeSlime(0);
  EXPECT_TRUE(universe->activeSelf());
  // Destruction is deferred: right after the switch the object is only marked, and the following
  // frame removes it.
  EXPECT_TRUE(star->pendingDestroy());
  EXPECT_EQ(controller->hitBody.get(), universe->GetComponent<PsoftBody>());
  Frame();
  EXPECT_FALSE(starRef);
}

TEST_F(SlimeControllerTest, DesignPanelGetsTheBodyValuesAndWritesThemBack) {
  auto rows = panel->GetComponentsInChildren<ParamController>();
  ASSERT_EQ(rows.size(), 6u);
  controller->ChangeSlimeParam(2, 7.5f);
  // Valid indices run from 0 to 5; an unknown one must leave the body's values alone.
  controller->ChangeSlimeParam(9, 1.0f);  // no such parameter
  EXPECT_FLOAT_EQ(controller->hitBody->springForce, 7.5f);
  // The opposite direction: an edit in a row reaches the body and updates the row's text.
  rows[5]->updateValue(0.75f);
  EXPECT_FLOAT_EQ(controller->hitBody->sigma, 0.75f);
  EXPECT_EQ(rows[5]->text, "0.75");
  controller->RotateToChangeSlime(1);
  // The completion runs before the new physics are copied; the panel still ends up
  // showing the values the body uses now, not the previous slime's.
  EXPECT_FLOAT_EQ(controller->hitBody->springForce, rows[2]->value);
  // Rules out both sides agreeing on the stale 7.5, a value that no record's physics contains.
  EXPECT_NE(rows[2]->value, 7.5f);
}

}  // namespace
