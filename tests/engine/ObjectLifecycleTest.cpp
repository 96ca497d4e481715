/*
 * Pins down when component callbacks run and when objects really disappear. Most tests build a
 * small hierarchy of recording components, change it, run frames and compare the shared callback
 * log, so the log is cleared wherever earlier entries would get in the way. Activation changes
 * call back at once, Start waits for a pass of the frame, and Destroy only marks its target until
 * the frame ends. Other tests cover sibling order, lookup by name and type, scene loading and
 * singletons. Ref handles are used to observe objects that may be gone, since a raw pointer could
 * not be tested after destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneSingleton.h"
#include "engine/core/Transform.h"
#include "engine/util/Log.h"
#include "tests/common/EngineTest.h"
#include "tests/common/RecordingComponent.h"
#include "tests/engine/EngineTestHelpers.h"

using engine::GameObject;
using engine::Ref;
using testing_support::RecordingComponent;
using Strings = std::vector<std::string>;

namespace {

// Logs nothing; the number tells instances apart in lookup tests.
class Marker : public engine::Component {
 public:
  int number = 0;
};

class LifecycleTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The log is static and so shared between tests; clearing it keeps one test's entries out of
    // the next.
    RecordingComponent::ClearLog();
  }
  engine::World& world() { return engine().world(); }
  // Log entries end with the object's name. When the object is active, Awake and OnEnable are
  // already logged by the time this returns.
  RecordingComponent* Recorded(const std::string& name, GameObject* parent = nullptr) {
    return GameObject::Create(name, parent)->AddComponent<RecordingComponent>();
  }
};

// Two frames add up to about 0.033 s, past one 0.02 s physics step but short of two. That is why
// FixedUpdate appears only in the second frame, while Start appears only in the first.
TEST_F(LifecycleTest, CallbacksRunInOrderAcrossFrames) {
  Recorded("a");
  EXPECT_EQ(RecordingComponent::Log(), (Strings{"Awake:a", "OnEnable:a"}));

  RecordingComponent::ClearLog();
  Frame();  // 1/60 s: no physics step is due yet
  EXPECT_EQ(RecordingComponent::Log(), (Strings{"Start:a", "Update:a", "LateUpdate:a"}));

  RecordingComponent::ClearLog();
  Frame();  // crosses 0.02 s: one physics step between Update and LateUpdate
  EXPECT_EQ(RecordingComponent::Log(), (Strings{"Update:a", "FixedUpdate:a", "LateUpdate:a"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsAndDisabledComponentOnlyAwakes) {
  GameObject* o = GameObject::Create("a");
  // Switched off before the component is added, since adding one to an active object would awaken
  // it at once.
  o->SetActive(false);
  auto* rec = o->AddComponent<RecordingComponent>();
  rec->SetEnabled(false);
  Frame();
  EXPECT_TRUE(RecordingComponent::Log().empty()) << "nothing runs on an object that was never active";

  o->SetActive(true);
  EXPECT_EQ(RecordingComponent::Log(), (Strings{"Awake:a"})) << "Awake runs even for a disabled component";
  engine().RunFor(0.1);
  EXPECT_EQ(RecordingComponent::Log(), (Strings{"Awake:a"})) << "a disabled component neither starts nor updates";

  RecordingComponent::ClearLog();
  // Enabling calls OnEnable at once, and the next frame runs the delayed Start. Switching off and
  // on again repeats OnDisable and OnEnable but not Start.
  rec->SetEnabled(true);
  Frame();
  rec->SetEnabled(false);
  rec->SetEnabled(true);
  Frame();
  EXPECT_EQ(RecordingComponent::Only({"Awake", "OnEnable", "Start", "OnDisable"}),
            (Strings{"OnEnable:a", "Start:a", "OnDisable:a", "OnEnable:a"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsInTheNextPass) {
  auto* adder = Recorded("adder");
  bool added = false;
  adder->onUpdate = [&](RecordingComponent&) {
    // Adds only one object, however many times Update runs.
    if (added) return;
    added = true;
    Recorded("late");
  };
  Frame();  // no physics step in this frame
  EXPECT_EQ(RecordingComponent::For("late"), (Strings{"Awake:late", "OnEnable:late"}))
      << "a component added during Update awakes at once but is not updated in the same pass";

  Frame();
  Strings late = RecordingComponent::For("late");
  // Fatal, because the entries after Awake and OnEnable are indexed below.
  ASSERT_GE(late.size(), 4u);
  EXPECT_EQ(late[2], "Start:late");
  EXPECT_EQ(late[3], "Update:late");
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsBeforeItsFirstFixedUpdate) {
  auto* adder = Recorded("adder");
  adder->onUpdate = [&](RecordingComponent&) {
    // Find doubles as the guard here: once "late" exists it is not created again.
    if (!GameObject::Find("late")) Recorded("late");
  };
  engine().Frame(0.02);  // one physics step in the frame that adds it
  // The Update pass was already under way when the object appeared, so Update is missing. Start
  // still comes before FixedUpdate, and LateUpdate follows in the same frame.
  EXPECT_EQ(RecordingComponent::For("late"),
            (Strings{"Awake:late", "OnEnable:late", "Start:late", "FixedUpdate:late", "LateUpdate:late"}));
}

TEST_F(LifecycleTest, SetActivePropagatesAndReenables) {
  auto* parent = Recorded("p");
  auto* child = Recorded("c", parent->gameObject());
  auto* grandchild = Recorded("g", child->gameObject());
  Frame();
  RecordingComponent::ClearLog();

  // One call disables the whole subtree, parent first. The child's own flag stays true while its
  // effective state becomes false, which is what lets it return with the parent.
  parent->gameObject()->SetActive(false);
  EXPECT_EQ(RecordingComponent::Log(), (Strings{"OnDisable:p", "OnDisable:c", "OnDisable:g"}));
  EXPECT_TRUE(child->gameObject()->activeSelf());
  EXPECT_FALSE(child->gameObject()->activeInHierarchy());
  EXPECT_FALSE(grandchild->isActiveAndEnabled());

  RecordingComponent::ClearLog();
  engine().RunFor(0.1);
  EXPECT_TRUE(RecordingComponent::Log().empty()) << "inactive objects get no frame callbacks";

  // A child switched off on its own stays off when its parent comes back.
  child->gameObject()->SetActive(false);
  // The child was already inactive through its parent, so clearing its own flag changes nothing
  // effective and logs nothing.
  EXPECT_TRUE(RecordingComponent::Log().empty());
  parent->gameObject()->SetActive(true);
  // Only the parent returns: the child's own flag is off, and that also holds back the grandchild.
  EXPECT_EQ(RecordingComponent::Log(), (Strings{"OnEnable:p"}));
  child->gameObject()->SetActive(true);
  EXPECT_EQ(RecordingComponent::Log(), (Strings{"OnEnable:p", "OnEnable:c", "OnEnable:g"}));

  RecordingComponent::ClearLog();
  Frame();
  EXPECT_EQ(RecordingComponent::Count("Start:c"), 0) << "Start runs once only";
  EXPECT_EQ(RecordingComponent::Count("Awake:c"), 0) << "Awake runs once only";
  EXPECT_EQ(RecordingComponent::Count("Update:g"), 1);
}

TEST_F(LifecycleTest, ChildCreatedUnderInactiveParentAwakesOnActivation) {
  GameObject* parent = GameObject::Create("p");
  parent->SetActive(false);
  // Awake is held back because the parent is off, although the new object's own flag was never
  // cleared.
  Recorded("c", parent);
  EXPECT_TRUE(RecordingComponent::Log().empty());
  parent->SetActive(true);
  EXPECT_EQ(RecordingComponent::Log(), (Strings{"Awake:c", "OnEnable:c"}));
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables) {
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  auto* rec = Recorded("c");
  RecordingComponent::ClearLog();
  // Moving under an inactive parent changes the effective state just as SetActive does. Moving
  // back to the root enables the component again without a second Awake.
  rec->gameObject()->SetParent(off);
  EXPECT_EQ(RecordingComponent::Log(), (Strings{"OnDisable:c"}));
  rec->gameObject()->SetParent(nullptr);
  EXPECT_EQ(RecordingComponent::Log(), (Strings{"OnDisable:c", "OnEnable:c"}));
}

TEST_F(LifecycleTest, DestroyDuringUpdateTakesEffectAtTheEndOfTheFrame) {
  auto* killer = Recorded("killer");
  auto* victim = Recorded("victim");
  // Refs turn null once their target is destroyed, so they can be tested after the frame, when the
  // raw pointers may no longer be used.
  Ref<GameObject> victimRef = victim->gameObject();
  Ref<RecordingComponent> victimComp = victim;
  Frame();
  RecordingComponent::ClearLog();

  bool readableLate = false;
  killer->onUpdate = [&](RecordingComponent&) {
    // Does nothing once the victim is gone, should Update run again.
    if (!victimRef) return;
    world().Destroy(victimRef.get());
    EXPECT_TRUE(victimRef->pendingDestroy());
    EXPECT_EQ(victimRef->name(), "victim") << "still readable in the frame it was destroyed";
    EXPECT_EQ(GameObject::Find("victim"), nullptr) << "no longer found once destroyed";
  };
  // Runs in the same frame after the Destroy call, and checks that object and component can still
  // be reached through each other.
  engine().renderHook = [&] { readableLate = victimRef && victimComp && victimComp->gameObject() == victimRef.get(); };
  Frame();
  EXPECT_TRUE(readableLate) << "the object lives until the end of the frame";
  EXPECT_FALSE(victimRef);
  EXPECT_FALSE(victimComp);
  // No Update entry: the killer was created first and marked the victim before its turn came.
  EXPECT_EQ(RecordingComponent::For("victim"), (Strings{"OnDisable:victim", "OnDestroy:victim"}));
  const Strings& log = RecordingComponent::Log();
  // Fatal, because the next line indexes two entries back from the end.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "OnDisable:victim") << "destruction is the last thing in the frame";
  EXPECT_EQ(log.back(), "OnDestroy:victim");
}

TEST_F(LifecycleTest, DestroyParentDestroysChildrenParentFirst) {
  auto* p = Recorded("p");
  auto* c = Recorded("c", p->gameObject());
  auto* g = Recorded("g", c->gameObject());
  // An unrelated root that must survive as the only one left.
  auto* keep = Recorded("keep");
  Ref<GameObject> pr = p->gameObject(), cr = c->gameObject(), gr = g->gameObject();
  size_t before = world().objectCount();
  RecordingComponent::ClearLog();

  world().Destroy(p->gameObject());
  EXPECT_TRUE(gr->pendingDestroy()) << "descendants are marked at once";
  Frame();
  EXPECT_FALSE(pr);
  EXPECT_FALSE(cr);
  EXPECT_FALSE(gr);
  EXPECT_EQ(world().objectCount(), before - 3);
  // Each object finishes both of its callbacks before its child begins, so the order is not all
  // OnDisable calls followed by all OnDestroy calls.
  EXPECT_EQ(RecordingComponent::Only({"OnDisable", "OnDestroy"}),
            (Strings{"OnDisable:p", "OnDestroy:p", "OnDisable:c", "OnDestroy:c", "OnDisable:g", "OnDestroy:g"}));
  ASSERT_EQ(world().roots().size(), 1u);
  EXPECT_EQ(world().roots()[0], keep->gameObject());
}

TEST_F(LifecycleTest, DestroyChildLeavesParentConsistent) {
  GameObject* p = GameObject::Create("p");
  GameObject* a = GameObject::Create("a", p);
  GameObject::Create("b", p);
  // Only marked here: the child still counts in the list, but lookups by name already pass over
  // it.
  world().Destroy(a);
  EXPECT_EQ(p->childCount(), 2) << "the child stays listed until the end of the frame";
  EXPECT_EQ(p->FindChild("a"), nullptr);
  Frame();
  ASSERT_EQ(p->childCount(), 1);
  EXPECT_EQ(p->GetChild(0)->name(), "b");
}

TEST_F(LifecycleTest, ComponentAndObjectDestroyedTogetherFinishOnce) {
  auto* rec = Recorded("a");
  Marker* marker = rec->gameObject()->AddComponent<Marker>();
  Frame();
  RecordingComponent::ClearLog();
  // Three overlapping requests: a component, the object that owns it, and another component on
  // that object. The recorder must still get each final callback once.
  world().Destroy(rec);
  world().Destroy(rec->gameObject());
  world().Destroy(marker);
  // The marked component is hidden from lookups at once, while its own pointer stays usable until
  // the frame ends.
  EXPECT_EQ(rec->gameObject()->GetComponent<RecordingComponent>(), nullptr);
  Frame();
  EXPECT_EQ(RecordingComponent::Log(), (Strings{"OnDisable:a", "OnDestroy:a"}));
}

TEST_F(LifecycleTest, DestroyComponentKeepsObject) {
  auto* rec = Recorded("a");
  Marker* marker = rec->gameObject()->AddComponent<Marker>();
  Ref<Marker> markerRef = marker;
  Ref<GameObject> obj = rec->gameObject();
  RecordingComponent::ClearLog();
  world().Destroy(rec);
  // Takes effect before any frame runs, which is why neither Start nor Update is logged below.
  EXPECT_FALSE(rec->isActiveAndEnabled());
  Frame();
  EXPECT_EQ(RecordingComponent::Log(), (Strings{"OnDisable:a", "OnDestroy:a"})) << "no Start or Update after Destroy";
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->GetComponent<RecordingComponent>(), nullptr);
  EXPECT_EQ(obj->GetComponent<Marker>(), markerRef.get());
  EXPECT_EQ(obj->components().size(), 2u) << "Transform and Marker remain";

  // Capturing begins before the request, so the error is caught whether it is logged by Destroy or
  // during the frame.
  engine::LogCapture cap;
  world().Destroy(obj->transform());
  Frame();
  EXPECT_TRUE(enginetest::Logged(cap, engine::LogLevel::Error, "Transform cannot be removed"));
  EXPECT_NE(obj->transform(), nullptr);
}

TEST_F(LifecycleTest, DestroyingTheParentFromAChildsOnDestroyIsSafe) {
  auto* p = Recorded("p");
  auto* c = Recorded("c", p->gameObject());
  Ref<GameObject> pr = p->gameObject(), cr = c->gameObject();
  // Requests the parent's destruction while the child is already being torn down. The same frame
  // must finish both, without visiting the child again through its parent.
  c->onDestroy = [&](RecordingComponent&) { world().Destroy(pr.get()); };
  world().Destroy(c->gameObject());
  Frame();
  EXPECT_FALSE(cr);
  EXPECT_FALSE(pr);
  EXPECT_EQ(RecordingComponent::Count("OnDestroy:p"), 1);
  EXPECT_EQ(RecordingComponent::Count("OnDestroy:c"), 1);
  EXPECT_TRUE(world().roots().empty());
}

TEST_F(LifecycleTest, ComponentAddedToADyingObjectGoesWithIt) {
  auto* rec = Recorded("a");
  Ref<GameObject> obj = rec->gameObject();
  // OnDisable runs during the teardown, so the new component joins an object that is already being
  // destroyed.
  rec->onDisable = [&](RecordingComponent& self) { self.gameObject()->AddComponent<Marker>(); };
  world().Destroy(obj.get());
  Frame();
  EXPECT_FALSE(obj);
  // Passing true includes inactive objects, so a leftover Marker could not hide behind its state.
  EXPECT_EQ(world().FindObjectOfType<Marker>(true), nullptr);
  engine().RunFor(0.1);  // the world holds no stale pointers
}

TEST_F(LifecycleTest, RefToDestroyedObjectStaysNullWhenItsSlotIsReused) {
  GameObject* a = GameObject::Create("a");
  Ref<GameObject> ra = a;
  Ref<engine::Transform> rt = a->transform();
  // Unlike Destroy, this takes effect before the call returns, so the refs are checked without
  // running a frame.
  world().DestroyImmediate(a);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rt);
  // Several new objects make it likely that freed storage is used again. The old refs must not
  // start pointing at a newcomer.
  for (int i = 0; i < 8; ++i) GameObject::Create("b" + std::to_string(i));
  EXPECT_EQ(ra.get(), nullptr);
  EXPECT_EQ(rt.get(), nullptr);
}

TEST_F(LifecycleTest, SiblingOrder) {
  GameObject* p = GameObject::Create("p");
  GameObject* a = GameObject::Create("a", p);
  GameObject* b = GameObject::Create("b", p);
  GameObject* c = GameObject::Create("c", p);
  // Joins the child names in their current order, so each step compares with one short string.
  auto names = [&] {
    std::string s;
    for (GameObject* k : p->children()) s += k->name();
    return s;
  };
  EXPECT_EQ(names(), "abc");
  c->SetSiblingIndex(0);
  EXPECT_EQ(names(), "cab");
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  c->transform()->SetAsLastSibling();
  EXPECT_EQ(names(), "abc");
  b->transform()->SetAsFirstSibling();
  EXPECT_EQ(names(), "bac");
  // An index past the end is clamped to the last place: "bac" becomes "bca".
  a->SetSiblingIndex(99);
  EXPECT_EQ(names(), "bca");
  EXPECT_EQ(p->transform()->GetChild(1), c->transform());

  // Root objects have sibling indexes too: p holds 0 and b takes 1.
  b->SetParent(nullptr);
  EXPECT_EQ(names(), "ca");
  EXPECT_EQ(b->GetSiblingIndex(), 1) << "appended after the existing root";
}

TEST_F(LifecycleTest, FindByNameAndPath) {
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* bg = GameObject::Create("bgImage", canvas);
  GameObject* progress = GameObject::Create("progress", bg);
  GameObject* before = GameObject::Create("before", progress);
  GameObject::Create("after", progress);
  // A second object of the same name, at root level and created later, separates rooted lookups
  // from plain ones.
  GameObject* rootBg = GameObject::Create("bgImage");

  EXPECT_EQ(bg->transform()->Find("progress/before"), before->transform());
  EXPECT_EQ(canvas->FindChild("bgImage/progress/before"), before);
  EXPECT_EQ(canvas->FindChild("bgImage/nothing/before"), nullptr);
  EXPECT_EQ(GameObject::Find("Canvas/bgImage/progress/before"), before);
  EXPECT_EQ(GameObject::Find("bgImage/progress/before"), before) << "a path need not start at a root";
  // The root-level bgImage has no children, and the nested one does not count when the path starts
  // with a slash.
  EXPECT_EQ(GameObject::Find("/bgImage/progress/before"), nullptr) << "a leading slash means from a root";
  EXPECT_EQ(GameObject::Find("/Canvas/bgImage/progress/before"), before);
  EXPECT_EQ(GameObject::Find("/bgImage"), rootBg);
  EXPECT_EQ(GameObject::Find("bgImage"), bg) << "the first one created";
  EXPECT_EQ(GameObject::Find("before"), before);
  // Empty text, a lone slash, and empty segments in the middle or at the end match nothing.
  for (const char* bad : {"", "/", "progress//before", "progress/before/", "missing"})
    EXPECT_EQ(GameObject::Find(bad), nullptr) << bad;
  EXPECT_EQ(before->path(), "Canvas/bgImage/progress/before");
}

TEST_F(LifecycleTest, GameObjectFindSkipsInactiveObjects) {
  GameObject* bg = GameObject::Create("bgImage");
  GameObject* progress = GameObject::Create("progress", bg);
  GameObject* before = GameObject::Create("before", progress);
  // Hides "before" as well, since the search goes by effective state and not by an object's own
  // flag.
  progress->SetActive(false);
  EXPECT_EQ(GameObject::Find("bgImage/progress/before"), nullptr);
  EXPECT_EQ(GameObject::Find("before"), nullptr);
  EXPECT_EQ(GameObject::Find("progress"), nullptr);
  EXPECT_EQ(bg->transform()->Find("progress/before"), before->transform()) << "Transform::Find sees inactive children";

  GameObject* other = GameObject::Create("before");
  EXPECT_EQ(GameObject::Find("before"), other) << "an active namesake is found instead";
  progress->SetActive(true);
  EXPECT_EQ(GameObject::Find("bgImage/progress/before"), before);
}

TEST_F(LifecycleTest, GetComponentInChildrenAndInParent) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a", root);
  GameObject* a1 = GameObject::Create("a1", a);
  GameObject* b = GameObject::Create("b", root);
  // Only a1 and b carry markers at first; a has none, so its lookups must go down to a1 or up to
  // root.
  a1->AddComponent<Marker>()->number = 1;
  b->AddComponent<Marker>()->number = 2;

  // a1 lies deeper than b but is under the first child, so it is reached first.
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->number, 1) << "depth first";
  EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
  root->AddComponent<Marker>()->number = 0;
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->number, 0) << "the object itself first";
  EXPECT_EQ(a1->GetComponentInParent<Marker>()->number, 1) << "the object itself first";
  // The object itself has no Marker, so the search climbs to the root's.
  EXPECT_EQ(a->GetComponentInParent<Marker>()->number, 0);
  EXPECT_EQ(a->GetComponentInChildren<Marker>()->number, 1);

  a->SetActive(false);
  EXPECT_EQ(a->GetComponentInChildren<Marker>(), nullptr) << "inactive objects are skipped";
  EXPECT_EQ(a->GetComponentInChildren<Marker>(true)->number, 1);
  std::vector<int> ids;
  for (Marker* m : root->GetComponentsInChildren<Marker>()) ids.push_back(m->number);
  // Marker 1 sits below the inactive object and drops out. The call with true brings it back in
  // its depth-first place between 0 and 2.
  EXPECT_EQ(ids, (std::vector<int>{0, 2}));
  ids.clear();
  for (Marker* m : root->GetComponentsInChildren<Marker>(true)) ids.push_back(m->number);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(b->GetComponent<RecordingComponent>(), nullptr);
}

TEST_F(LifecycleTest, SetParentRefusesADescendant) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a);
  engine::LogCapture cap;
  // Accepting this would form a cycle cut off from the roots. The request is logged as an error
  // and both links stay as they were.
  a->SetParent(b);
  EXPECT_TRUE(enginetest::Logged(cap, engine::LogLevel::Error, "own descendant"));
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a);
}

TEST_F(LifecycleTest, LoadSceneKeepsOnlyDontDestroyOnLoadObjects) {
  auto* keep = Recorded("keep");
  keep->gameObject()->DontDestroyOnLoad();
  GameObject* holder = GameObject::Create("holder");
  GameObject* keptChild = GameObject::Create("keptChild", holder);
  // The object leaves its parent, so the holder can be destroyed by the scene load without taking
  // it along.
  keptChild->DontDestroyOnLoad();
  EXPECT_EQ(keptChild->parent(), nullptr) << "DontDestroyOnLoad re-roots the object";
  Ref<GameObject> gone = Recorded("gone")->gameObject();
  Ref<GameObject> holderRef = holder;
  Frame();

  engine::LogCapture cap;
  // A scene without a file still replaces the current one: unmarked objects go, the name changes
  // and only a warning is logged.
  world().LoadScene("NoSuchScene");
  EXPECT_TRUE(gone) << "the load happens at the end of the frame";
  Frame();
  EXPECT_FALSE(gone);
  EXPECT_FALSE(holderRef);
  // The pointer is compared, so this must be the same object and not a new one with that name.
  EXPECT_EQ(GameObject::Find("keep"), keep->gameObject());
  EXPECT_NE(GameObject::Find("keptChild"), nullptr);
  EXPECT_EQ(world().activeSceneName(), "NoSuchScene");
  EXPECT_TRUE(enginetest::Logged(cap, engine::LogLevel::Warning, "no scene file"));
  EXPECT_EQ(RecordingComponent::Count("OnDestroy:gone"), 1);
  EXPECT_EQ(RecordingComponent::Count("OnDestroy:keep"), 0);

  // The built-in main scene comes from the source assets.
  world().LoadScene("Main");
  // Loading is deferred, so the scene's objects exist only after this frame.
  Frame();
  GameObject* cam = GameObject::Find("Main Camera");
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->tag, "MainCamera");
}

TEST_F(LifecycleTest, ApplicationCallbacksAndShutdown) {
  Recorded("a");
  Frame();
  RecordingComponent::ClearLog();
  // Both notices arrive during the calls themselves, with no frame in between.
  engine().SetPaused(true);
  engine().SetFocused(false);
  EXPECT_EQ(RecordingComponent::Log(), (Strings{"OnApplicationPause(true):a", "OnApplicationFocus(false):a"}));
  RecordingComponent::ClearLog();
  // Shutting the old engine down sends the quit notice before tearing objects down. The log can
  // still be read because it does not belong to the engine.
  RestartEngine();
  EXPECT_EQ(RecordingComponent::Log(), (Strings{"OnApplicationQuit:a", "OnDisable:a", "OnDestroy:a"}));
}

// The first Instance call creates an object named after the class and attaches this component. The
// value shows whether a later call returned the same instance.
class Registry : public engine::SceneSingleton<Registry> {
 public:
  int value = 0;
};

TEST_F(LifecycleTest, SceneSingletonIsCreatedOnceAndSurvivesSceneLoads) {
  Registry* r = Registry::Instance();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->gameObject()->name(), "Registry");
  EXPECT_TRUE(r->gameObject()->dontDestroyOnLoad());
  r->value = 7;
  EXPECT_EQ(Registry::Instance(), r);
  world().LoadScene("NoSuchScene");
  Frame();
  // Checked before Instance is called, because that call would create a replacement and hide the
  // loss.
  ASSERT_TRUE(Registry::HasInstance());
  EXPECT_EQ(Registry::Instance()->value, 7);

  world().DestroyImmediate(r->gameObject());
  EXPECT_FALSE(Registry::HasInstance());
  // Checks the value and not the address, since a new object may occupy the old one's memory.
  EXPECT_EQ(Registry::Instance()->value, 0) << "a fresh instance after the old one was destroyed";
}

}  // namespace
