/*
 * Writes small JSON prefabs and scenes, builds object trees from them through the engine, then
 * compares the trees and the captured log with what the JSON asked for. The fixture registers two
 * test components under the type names the JSON uses, so a template entry travels from text
 * through the registry into a C++ field. Because references are paths that must be resolved before
 * components wake, the components copy what they see in Awake into separate fields, and the tests
 * read those copies afterwards. Log capture starts before the instantiation under test, since the
 * refused and skipped parts show up mainly as log lines.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Template.h"
#include "engine/util/Log.h"
#include "tests/common/RecordingComponent.h"
#include "tests/engine/EngineTestHelpers.h"

using engine::GameObject;
using engine::LogLevel;
using engine::Ref;
using engine::Vector3;
using enginetest::Logged;
using enginetest::Near;
using testing_support::RecordingComponent;
using Strings = std::vector<std::string>;

namespace {

// The values are spelled out because templates give a mode as a number: "mode": 2 must arrive as
// Jump.
enum class Mode { Idle = 0, Walk = 1, Jump = 2 };

// The component that references point at. It is separate from Linker so that a test can tell
// whether a reference found the right component and whether that component's own fields were
// filled by then.
class Partner : public engine::Component {
 public:
  int power = 0;
  // Starts at -1, which no template here uses, so a value of 0 would mean that Awake ran before
  // power was set, and -1 that it never ran.
  int powerAtAwake = -1;
  void Awake() override { powerAtAwake = power; }
};

// A component with one field of every kind; Awake notes what was already set.
class Linker : public engine::Component {
 public:
  int count = 0;
  float speed = 0;
  double weight = 0;
  bool flag = false;
  std::string label;
  // Idle is both the default and the value 0, so a refused mode is seen as Idle.
  Mode mode = Mode::Idle;
  Vector3 offset{0};
  engine::Color tint;
  engine::Quaternion turn = engine::QuaternionIdentity();
  std::vector<std::string> names;
  std::vector<int> numbers;
  std::shared_ptr<engine::Mesh> mesh;
  // Written in JSON as a path string such as "Body/Leaf"; an empty path means the object at which
  // paths start.
  Ref<GameObject> target;
  // Also written as an object path; the reference then goes to the Partner on that object, so a
  // path to an object without one leaves it empty.
  Ref<Partner> partner;
  // Keeps one slot per JSON entry, in order. A null entry or an unresolved path leaves an empty
  // slot rather than shortening the list.
  std::vector<Ref<GameObject>> targets;

  // The AtAwake members are not registered as fields, so no template can set them; only Awake
  // writes them. The defaults of -1 and null stand for "Awake has not run or saw nothing".
  int countAtAwake = -1;
  GameObject* targetAtAwake = nullptr;
  Partner* partnerAtAwake = nullptr;
  int partnerPowerAtAwake = -1;
  std::vector<GameObject*> targetsAtAwake;
  // Copies the references as raw pointers at the moment of waking. Checking the live fields after
  // instantiation would not do, as they would look the same if they had been filled after Awake.
  void Awake() override {
    countAtAwake = count;
    targetAtAwake = target.get();
    partnerAtAwake = partner.get();
    // Reads through the reference into another component, which shows whether the fields of the
    // whole tree were set before the first Awake and not just this component's own. Without a
    // partner the copy stays -1.
    if (partnerAtAwake) partnerPowerAtAwake = partnerAtAwake->power;
    for (auto& t : targets) targetsAtAwake.push_back(t.get());
  }
};

// Shared setup: a temporary asset folder from the base class, the two registered components, the
// recording component and one small mesh that several prefabs name.
class TemplateTest : public enginetest::TempAssetsTest {
 protected:
  void SetUp() override {
    // Comes first because the rest of the setup uses the engine and writes an asset.
    TempAssetsTest::SetUp();
    // The recorded calls are static and would carry over from an earlier test, and one test
    // compares the whole list exactly.
    RecordingComponent::ClearLog();
    auto& r = engine().registry();
    // The strings are the keys templates must use. A member left out here is unknown to templates
    // and is reported as "has no field".
    r.Register<Linker>("Linker")
        .Field("count", &Linker::count)
        .Field("speed", &Linker::speed)
        .Field("weight", &Linker::weight)
        .Field("flag", &Linker::flag)
        .Field("label", &Linker::label)
        .Field("mode", &Linker::mode)
        .Field("offset", &Linker::offset)
        .Field("tint", &Linker::tint)
        .Field("turn", &Linker::turn)
        .Field("names", &Linker::names)
        .Field("numbers", &Linker::numbers)
        .Field("mesh", &Linker::mesh)
        .Field("target", &Linker::target)
        .Field("partner", &Linker::partner)
        .Field("targets", &Linker::targets);
    r.Register<Partner>("Partner").Field("power", &Partner::power);
    RecordingComponent::Register(r);
    // One triangle of three vertices, enough to load as a mesh. Assets are named later without the
    // extension, as "Meshes/tri".
    Write("Meshes/tri.mesh", R"({"vertices": [0,0,0, 0,1,0, 1,0,0], "submeshes": [[0,1,2]]})");
  }
};

// The tree has Body with a child Leaf, then Side. Body is listed before Side yet refers to it, so
// references cannot be resolved while the objects are still being made one after another.
TEST_F(TemplateTest, FieldsAndReferencesAreSetBeforeAnyAwake) {
  Write("Prefabs/Game/Thing.prefab", R"({
    "name": "Thing", "position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2], "layer": 5, "tag": "Player",
    "components": [{"type": "Linker", "count": 3, "speed": 1.5, "weight": 2, "flag": true, "label": "hi",
                    "mode": 2, "offset": [1, 2, 3], "tint": [1, 0, 0], "turn": [0, 90, 0],
                    "names": ["a", "b"], "numbers": [4, 5], "mesh": "Meshes/tri",
                    "target": "Body/Leaf", "partner": "Side", "targets": ["", "Body", null, "Side"]}],
    "children": [
      {"name": "Body", "children": [{"name": "Leaf"}],
       "components": [{"type": "Linker", "partner": "Side", "target": "Side"}]},
      {"name": "Side", "components": [{"type": "Partner", "power": 9}]}
    ]})");
  engine::LogCapture cap;
  GameObject* root = engine::InstantiatePath("Prefabs/Game/Thing");
  ASSERT_NE(root, nullptr);
  // The null entry in "targets" is a deliberate empty slot, so it must not be reported as an
  // unresolved reference.
  EXPECT_EQ(cap.Count(LogLevel::Warning) + cap.Count(LogLevel::Error), 0u);
  EXPECT_EQ(root->name(), "Thing(Clone)");
  EXPECT_TRUE(root->activeSelf());
  EXPECT_TRUE(Near(root->transform()->localPosition, {1, 2, 3}));
  // A turn of 90 degrees about Y carries the forward axis (0, 0, 1) onto (1, 0, 0). The "turn"
  // field below uses the same angles and is checked the same way.
  EXPECT_TRUE(Near(root->transform()->forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(root->transform()->localScale, {2, 2, 2}));
  EXPECT_EQ(root->layer, 5);
  EXPECT_EQ(root->tag, "Player");

  GameObject* body = root->FindChild("Body");
  GameObject* leaf = root->FindChild("Body/Leaf");
  GameObject* side = root->FindChild("Side");
  ASSERT_TRUE(body && leaf && side);
  Partner* partner = side->GetComponent<Partner>();
  ASSERT_NE(partner, nullptr);
  EXPECT_EQ(partner->powerAtAwake, 9);

  Linker* l = root->GetComponent<Linker>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->speed, 1.5f);
  EXPECT_EQ(l->weight, 2.0);
  EXPECT_TRUE(l->flag);
  EXPECT_EQ(l->label, "hi");
  EXPECT_EQ(l->mode, Mode::Jump);
  EXPECT_TRUE(Near(l->offset, {1, 2, 3}));
  // Only three numbers are given for the tint; alpha is then 1.
  EXPECT_EQ(l->tint, (engine::Color{1, 0, 0, 1}));
  EXPECT_TRUE(Near(l->turn * Vector3(0, 0, 1), {1, 0, 0}));
  EXPECT_EQ(l->names, (Strings{"a", "b"}));
  EXPECT_EQ(l->numbers, (std::vector<int>{4, 5}));
  // Compares pointers, so the field must share the mesh that the resource loader hands out, not
  // hold a second one with equal contents.
  EXPECT_EQ(l->mesh, engine().resources().Load<engine::Mesh>("Meshes/tri"));

  // What Awake already saw.
  EXPECT_EQ(l->countAtAwake, 3);
  EXPECT_EQ(l->targetAtAwake, leaf);
  EXPECT_EQ(l->partnerAtAwake, partner);
  EXPECT_EQ(l->partnerPowerAtAwake, 9) << "the other component's fields were set too";
  // Entry by entry: "" is the root itself, "Body" the first child, null an empty slot, "Side" the
  // second child. Order and empty slots both survive.
  EXPECT_EQ(l->targetsAtAwake, (std::vector<GameObject*>{root, body, nullptr, side}));
  Linker* bodyLinker = body->GetComponent<Linker>();
  ASSERT_NE(bodyLinker, nullptr);
  EXPECT_EQ(bodyLinker->partnerAtAwake, partner) << "a sibling created later is found";
  // The path "Side" is written on Body but Side is Body's sibling, so paths start at the
  // template's root and not at the object that carries the component.
  EXPECT_EQ(bodyLinker->targetAtAwake, side);
}

// One prefab holds many kinds of mistake at once, so the test shows both that each is reported and
// that none keeps the good parts from being built.
TEST_F(TemplateTest, BadComponentsAndFieldsAreLoggedAndSkipped) {
  Write("Prefabs/Broken.prefab", R"({
    "name": "Broken", "position": "here",
    "components": [
      {"type": "Nope", "count": 1},
      {"type": "Linker", "speed": 2, "nofield": 1, "enabled": "yes",
       "count": "three", "flag": 1, "weight": "heavy", "label": 5, "mode": 1.5, "offset": [1, "x", 3],
       "tint": [1], "turn": [1, 2], "names": [1], "numbers": [1, "2"], "mesh": 3,
       "target": 4, "partner": [], "targets": ["Kid", 5]},
      {"notype": true},
      "junk"
    ],
    "children": [{"name": "Kid"}]})");
  engine::LogCapture cap;
  GameObject* root = engine::InstantiatePath("Prefabs/Broken");
  ASSERT_NE(root, nullptr) << "a broken part does not stop the rest";
  EXPECT_TRUE(Logged(cap, LogLevel::Error, "unknown component type Nope"));
  EXPECT_TRUE(Logged(cap, LogLevel::Warning, "Linker has no field 'nofield'"));
  EXPECT_TRUE(Logged(cap, LogLevel::Error, "'position' is not three numbers"));
  EXPECT_TRUE(Logged(cap, LogLevel::Error, "Linker.enabled"));
  // The sum is one unknown type, one bad position, one bad "enabled", fourteen bad Linker fields
  // and two entries without a type, 19 in all. The unknown field name is only a warning and stays
  // out of it. An exact count also catches an error logged twice.
  EXPECT_EQ(cap.Count(LogLevel::Error), 1u + 1u + 1u + 14u + 2u) << "each wrong field once, two typeless entries";
  for (const char* field : {"count", "flag", "weight", "label", "mode", "offset", "tint", "turn", "names", "numbers",
                            "mesh", "target", "partner", "targets"})
    EXPECT_TRUE(Logged(cap, LogLevel::Error, std::string("Linker.") + field + " has the wrong kind")) << field;
  EXPECT_TRUE(Logged(cap, LogLevel::Error, "a component has no type"));

  Linker* l = root->GetComponent<Linker>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->speed, 2.0f) << "good fields next to bad ones are applied";
  EXPECT_TRUE(l->enabled());
  EXPECT_EQ(l->count, 0);
  EXPECT_FALSE(l->flag);
  EXPECT_EQ(l->label, "");
  // 1.5 is a number but not a whole one, so it is refused rather than cut down to 1, which would
  // be Walk.
  EXPECT_EQ(l->mode, Mode::Idle);
  // The value was [1, "x", 3]. Had the numbers been stored as they were read, x would now be 1.
  EXPECT_TRUE(Near(l->offset, {0, 0, 0})) << "a half-read vector leaves the field alone";
  EXPECT_EQ(l->tint, engine::Color{});
  EXPECT_TRUE(l->names.empty());
  EXPECT_TRUE(l->numbers.empty());
  EXPECT_EQ(l->mesh, nullptr);
  EXPECT_FALSE(l->target);
  // The list was ["Kid", 5] and Kid exists, yet the whole list is refused because of the second
  // entry.
  EXPECT_TRUE(l->targets.empty());
  EXPECT_EQ(root->components().size(), 2u) << "Transform and Linker";
  EXPECT_TRUE(Near(root->transform()->localPosition, {0, 0, 0}));
}

// Values of the right kind that lead nowhere are warnings, unlike the wrong kinds above, which are
// errors.
TEST_F(TemplateTest, MissingAssetsAndReferencesWarn) {
  Write("Prefabs/Loose.prefab", R"({"name": "Loose",
    "components": [{"type": "Linker", "mesh": "Meshes/none", "target": "Ghost", "partner": "",
                    "targets": ["Ghost"]}]})");
  engine::LogCapture cap;
  GameObject* root = engine::InstantiatePath("Prefabs/Loose");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(Logged(cap, LogLevel::Warning, "missing asset Meshes/none"));
  EXPECT_TRUE(Logged(cap, LogLevel::Warning, "unresolved reference Ghost"));
  Linker* l = root->GetComponent<Linker>();
  EXPECT_FALSE(l->target);
  // The empty path is this object itself, which has no Partner, so the reference stays empty.
  EXPECT_FALSE(l->partner);
  // The unresolved "Ghost" still takes up its place in the list, so the size is 1 with an empty
  // entry.
  ASSERT_EQ(l->targets.size(), 1u);
  EXPECT_FALSE(l->targets[0]);
}

// Uses the same inner template twice, once with changes and once without, so that a change meant
// for one instance would be noticed if it leaked into the other.
TEST_F(TemplateTest, NestedTemplatesResolveTheirOwnReferencesAndTakeOverrides) {
  Write("Prefabs/Inner.prefab", R"({"name": "Inner",
    "components": [{"type": "Linker", "count": 1, "label": "inner", "target": "Leaf", "partner": "Leaf",
                    "targets": ["", "Leaf"]}],
    "children": [{"name": "Leaf", "components": [{"type": "Partner", "power": 1}]}]})");
  Write("Prefabs/Outer.prefab", R"({"name": "Outer",
    "components": [{"type": "Linker", "target": "Slot/Leaf", "partner": "Slot/Leaf"}],
    "children": [
      {"template": "Prefabs/Inner", "name": "Slot", "position": [1, 2, 3],
       "components": [{"type": "Linker", "override": true, "count": 9, "targets": ["Slot"]},
                      {"type": "Partner", "power": 4}],
       "children": [{"name": "Extra"}]},
      {"template": "Prefabs/Inner"}
    ]})");
  engine::LogCapture cap;
  GameObject* root = engine::InstantiatePath("Prefabs/Outer");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(cap.Count(LogLevel::Warning) + cap.Count(LogLevel::Error), 0u);
  ASSERT_EQ(root->childCount(), 2);
  GameObject* slot = root->GetChild(0);
  GameObject* plain = root->GetChild(1);
  EXPECT_EQ(slot->name(), "Slot");
  EXPECT_EQ(plain->name(), "Inner") << "a nested instance keeps its template's root name";
  EXPECT_TRUE(Near(slot->transform()->localPosition, {1, 2, 3}));
  // The inner template's Leaf comes first and the outer node's own Extra is added after it, so
  // Extra is at index 1.
  ASSERT_EQ(slot->childCount(), 2);
  EXPECT_EQ(slot->GetChild(1)->name(), "Extra");

  GameObject* slotLeaf = slot->FindChild("Leaf");
  GameObject* plainLeaf = plain->FindChild("Leaf");
  ASSERT_TRUE(slotLeaf && plainLeaf);

  ASSERT_EQ(slot->GetComponents<Linker>().size(), 1u) << "an override edits the instance's component";
  Linker* sl = slot->GetComponent<Linker>();
  // The override sets count from 1 to 9 and does not mention label, so the inner text stays.
  EXPECT_EQ(sl->count, 9);
  EXPECT_EQ(sl->label, "inner");
  EXPECT_EQ(sl->targetAtAwake, slotLeaf) << "paths inside a nested template start at its own root";
  EXPECT_EQ(sl->partnerAtAwake, slotLeaf->GetComponent<Partner>());
  // The override's path "Slot" starts at the outer root and so leads to this very object. The
  // inner list would have given two entries, the slot and its Leaf.
  EXPECT_EQ(sl->targetsAtAwake, (std::vector<GameObject*>{slot})) << "the outer override of the list wins";
  EXPECT_EQ(slot->GetComponents<Partner>().size(), 1u);
  // The outer Partner entry has no override key, so it is added to the slot as a new component
  // with power 4. Leaf's Partner, with power 1, is a different one.
  EXPECT_EQ(slot->GetComponent<Partner>()->power, 4);

  Linker* pl = plain->GetComponent<Linker>();
  EXPECT_EQ(pl->targetAtAwake, plainLeaf);
  // The untouched instance still has the inner list: "" is its own root and "Leaf" its own leaf,
  // not those of the slot.
  EXPECT_EQ(pl->targetsAtAwake, (std::vector<GameObject*>{plain, plainLeaf}));

  Linker* rl = root->GetComponent<Linker>();
  EXPECT_EQ(rl->targetAtAwake, slotLeaf) << "the outer template's paths start at the outer root";
  EXPECT_EQ(rl->partnerAtAwake, slotLeaf->GetComponent<Partner>());
}

// Here the template key stands on the prefab's top node, so the result is one object built from
// Inner with the variant's keys laid over it, not a child within a wrapper.
TEST_F(TemplateTest, TemplateNodeAtTheRoot) {
  Write("Prefabs/Inner.prefab", R"({"name": "Inner", "active": false,
    "components": [{"type": "Linker", "count": 1, "target": "Leaf"}], "children": [{"name": "Leaf"}]})");
  Write("Prefabs/Variant.prefab", R"({"template": "Prefabs/Inner", "name": "Variant", "active": true,
    "components": [{"type": "Linker", "override": true, "label": "variant"}]})");
  GameObject* v = engine::InstantiatePath("Prefabs/Variant");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->name(), "Variant(Clone)");
  EXPECT_TRUE(v->activeSelf()) << "the variant's own keys win";
  Linker* l = v->GetComponent<Linker>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->label, "variant");
  // The inner template is inactive, so this copy would still be -1 if its "active": false had
  // decided whether Awake runs. The variant's true has to count before waking.
  EXPECT_EQ(l->countAtAwake, 1);
  EXPECT_EQ(l->targetAtAwake, v->FindChild("Leaf"));

  GameObject* inner = engine::InstantiatePath("Prefabs/Inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_FALSE(inner->activeSelf());
  EXPECT_FALSE(inner->GetComponent<Linker>()->awoken()) << "an inactive template root wakes nothing";
}

// Covers a template that names itself directly and a pair that name each other. Without the
// refusal, building either would never end.
TEST_F(TemplateTest, SelfIncludingTemplatesAreRefused) {
  Write("Prefabs/Loop.prefab", R"({"name": "Loop", "children": [{"template": "Prefabs/Loop"},
                                                                  {"template": "Prefabs/Loop"}]})");
  Write("Prefabs/PingA.prefab", R"({"name": "A", "children": [{"template": "Prefabs/PingB"}]})");
  Write("Prefabs/PingB.prefab", R"({"name": "B", "children": [{"template": "Prefabs/PingA"}]})");
  engine::LogCapture cap;
  // Counted before the build, so the check does not depend on what the world already holds.
  size_t before = engine().world().objectCount();
  GameObject* loop = engine::InstantiatePath("Prefabs/Loop");
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(Logged(cap, LogLevel::Error, "template Prefabs/Loop includes itself"));
  // Each refused child still becomes an empty object: one root plus two children make three. Both
  // children are treated alike, though they name the same template.
  EXPECT_EQ(engine().world().objectCount(), before + 3) << "the root and two plain stand-ins";

  GameObject* a = engine::InstantiatePath("Prefabs/PingA");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(Logged(cap, LogLevel::Error, "template Prefabs/PingA includes itself"));
  ASSERT_NE(a->FindChild("B"), nullptr);
  // The chain goes A, B, then A again, where it is cut. The second A is left as one childless
  // object under B.
  EXPECT_EQ(a->FindChild("B")->childCount(), 1);
}

// Three recorders differ only in which flag is off: none, the object's active flag, or the
// component's enabled flag.
TEST_F(TemplateTest, ActiveAndEnabledFlagsGateTheCallbacks) {
  Write("Prefabs/Flags.prefab", R"({"name": "Flags",
    "components": [{"type": "RecordingComponent", "label": "root"}],
    "children": [
      {"name": "Off", "active": false, "components": [{"type": "RecordingComponent", "label": "off"}]},
      {"name": "Quiet", "components": [{"type": "RecordingComponent", "label": "quiet", "enabled": false}]}
    ]})");
  GameObject* root = engine::InstantiatePath("Prefabs/Flags");
  ASSERT_NE(root, nullptr);
  // An inactive object gets no callback at all, so "off" is absent. A disabled component on an
  // active object still wakes but gets no OnEnable.
  EXPECT_EQ(RecordingComponent::Log(), (Strings{"Awake:root", "OnEnable:root", "Awake:quiet"}));
  EXPECT_FALSE(root->FindChild("Off")->activeSelf());
  // The path search passes over inactive objects, although FindChild on the parent reaches the
  // same one.
  EXPECT_EQ(GameObject::Find("Flags(Clone)/Off"), nullptr);

  GameObject* parent = GameObject::Create("parent");
  // InstantiateNamed keeps the template's name without "(Clone)", which is why the path further
  // down is parent/Flags/Quiet.
  GameObject* under = engine::InstantiateNamed(engine().resources().Load<engine::Template>("Prefabs/Flags"), parent);
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under->name(), "Flags");
  EXPECT_EQ(under->parent(), parent);
  EXPECT_EQ(GameObject::Find("parent/Flags/Quiet"), under->FindChild("Quiet"));
}

// A float ends near 3.4e38, so 1e39 is a valid JSON number that would turn into infinity once
// stored. It is refused and the field keeps its default.
TEST_F(TemplateTest, NumbersBeyondTheFloatRangeAreRefusedLikeWrongKinds) {
  Write("Prefabs/Huge.prefab", R"({
    "name": "Huge", "position": [1e39, 0, 0],
    "components": [{"type": "Linker", "speed": 1e39, "weight": 1e300, "offset": [1, -1e39, 3],
                    "tint": [1, 1e300, 0], "turn": [0, 1e39, 0]}]})");
  engine::LogCapture cap;
  GameObject* root = engine::InstantiatePath("Prefabs/Huge");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(Logged(cap, LogLevel::Error, "'position' is not three numbers in the float range"));
  for (const char* field : {"speed", "offset", "tint", "turn"})
    EXPECT_TRUE(Logged(cap, LogLevel::Error, std::string("Linker.") + field + " has the wrong kind")) << field;
  Linker* l = root->GetComponent<Linker>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->speed, 0.0f);
  EXPECT_EQ(l->weight, 1e300) << "a double field takes any double";
  // Only the middle number of the offset was out of range, yet the 1 and the 3 are dropped with
  // it.
  EXPECT_TRUE(Near(l->offset, {0, 0, 0}));
  EXPECT_EQ(l->tint, engine::Color{});
  EXPECT_TRUE(Near(root->transform()->localPosition, {0, 0, 0}));
}

TEST_F(TemplateTest, MalformedTemplatesAreRefused) {
  engine::LogCapture cap;
  EXPECT_EQ(engine::Instantiate(nullptr), nullptr);
  EXPECT_TRUE(Logged(cap, LogLevel::Error, "no template"));
  EXPECT_EQ(engine::InstantiatePath("Prefabs/Nothing"), nullptr);
  EXPECT_TRUE(Logged(cap, LogLevel::Error, "no template at Prefabs/Nothing"));

  auto t = std::make_shared<engine::Template>();
  t->root = nlohmann::json::array({1, 2});
  // A root that is not an object gives nothing to build and yields null. The next case has an
  // object as root and only its parts are wrong, so it still yields an object.
  EXPECT_EQ(engine::Instantiate(t), nullptr);

  t->root = nlohmann::json::parse(R"({"name": 5, "children": [3, {"name": "ok"}], "components": {"type": "Linker"},
                                       "template": "Prefabs/Nothing"})");
  GameObject* o = engine::Instantiate(t);
  ASSERT_NE(o, nullptr);
  // With the name refused, the default name GameObject is used and then gets the usual "(Clone)".
  EXPECT_EQ(o->name(), "GameObject(Clone)");
  EXPECT_TRUE(Logged(cap, LogLevel::Error, "'name' is not a string"));
  EXPECT_TRUE(Logged(cap, LogLevel::Error, "a node is not an object"));
  EXPECT_TRUE(Logged(cap, LogLevel::Error, "'components' is not an array"));
  EXPECT_TRUE(Logged(cap, LogLevel::Error, "missing template Prefabs/Nothing"));
  // Of the two children, the 3 is skipped and "ok" is built, so a bad node does not end the list.
  ASSERT_EQ(o->childCount(), 1);
  EXPECT_EQ(o->GetChild(0)->name(), "ok");

  t->root = nlohmann::json::parse(R"({"name": "x", "components": [{"type": "Linker", "override": "yes"}]})");
  EXPECT_NE(engine::Instantiate(t), nullptr) << "a wrongly typed override flag is ignored";
}

// Scene objects are built as templates are, but they keep their plain names because they are not
// copies.
TEST_F(TemplateTest, ScenesInstantiateTheirObjectsUnderTheirOwnNames) {
  Write("Scenes/Level.scene", R"({"objects": [
    {"name": "Player", "components": [{"type": "Linker", "target": "Hand"}], "children": [{"name": "Hand"}]},
    {"name": "Ground", "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]}
  ]})");
  Write("Scenes/Broken.scene", R"({"objects": {"name": "x"}})");
  GameObject* keep = GameObject::Create("keep");
  // Marks the one object that must outlive both scene changes; "old" has no such mark and must go
  // with the first.
  keep->DontDestroyOnLoad();
  GameObject::Create("old");
  engine().world().LoadScene("Level");
  // A frame is run before the new scene is looked at, while LoadSceneNow further down is checked
  // straight away.
  Frame();
  EXPECT_EQ(engine().world().activeSceneName(), "Level");
  GameObject* player = GameObject::Find("/Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->GetComponent<Linker>()->targetAtAwake, player->FindChild("Hand"));
  ASSERT_NE(GameObject::Find("Ground"), nullptr);
  EXPECT_TRUE(Near(GameObject::Find("Ground")->GetComponent<engine::BoxCollider>()->size, {10, 1, 10}));
  EXPECT_EQ(GameObject::Find("old"), nullptr);
  EXPECT_EQ(GameObject::Find("keep"), keep);

  engine::LogCapture cap;
  engine().LoadSceneNow("Broken");
  EXPECT_TRUE(Logged(cap, LogLevel::Error, "has no 'objects' array"));
  // The load fails for lack of an array, but the previous scene has already been cleared by then,
  // so Player is gone and only the kept object remains.
  EXPECT_EQ(GameObject::Find("Player"), nullptr);
  EXPECT_EQ(GameObject::Find("keep"), keep);
}

// Registering under a name again means two things: with the same class the new fields join the old
// ones, with another class they replace them. Old fields left behind would point at members of the
// wrong class.
TEST_F(TemplateTest, ReRegisteringANameWithAnotherClassDropsTheOldFields) {
  auto& r = engine().registry();
  r.Register<Linker>("Swapped").Field("count", &Linker::count);
  r.Register<Linker>("Swapped").Field("label", &Linker::label);
  EXPECT_EQ(r.Find("Swapped")->fields.size(), 2u) << "the same class adds fields";
  r.Register<Partner>("Swapped").Field("power", &Partner::power);
  Write("Prefabs/Swap.prefab", R"({"name": "Swap", "components": [{"type": "Swapped", "count": 3, "power": 2}]})");
  engine::LogCapture cap;
  GameObject* o = engine::InstantiatePath("Prefabs/Swap");
  ASSERT_NE(o, nullptr);
  // "count" belonged to Linker and is now unknown, so it is a warning, while "power" next to it is
  // still applied.
  EXPECT_TRUE(Logged(cap, LogLevel::Warning, "Swapped has no field 'count'"));
  ASSERT_NE(o->GetComponent<Partner>(), nullptr);
  EXPECT_EQ(o->GetComponent<Partner>()->power, 2);
  EXPECT_EQ(o->GetComponent<Linker>(), nullptr);
}

// Checks the engine's own registered field names, which prefabs rely on as much as they do on the
// test components'.
TEST_F(TemplateTest, EngineComponentsReadTheirFields) {
  Write("Materials/m.mat", R"({"color": [0, 1, 0]})");
  Write("Prefabs/Kit.prefab", R"({"name": "Kit", "components": [
      {"type": "Transform", "position": [1, 1, 1], "rotation": [90, 0, 0]},
      {"type": "MeshFilter", "mesh": "Meshes/tri"},
      {"type": "MeshRenderer", "materials": ["Materials/m", null], "sortingOrder": 3},
      {"type": "MeshCollider", "mesh": "Meshes/tri"},
      {"type": "Camera", "fieldOfView": 40, "orthographic": true, "orthographicSize": 3, "cullingMask": 5},
      {"type": "Rigidbody", "mass": 2, "useGravity": false, "velocity": [0, 1, 0], "isKinematic": true}]})");
  engine::LogCapture cap;
  GameObject* kit = engine::InstantiatePath("Prefabs/Kit");
  ASSERT_NE(kit, nullptr);
  EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
  EXPECT_EQ(kit->GetComponents<engine::Transform>().size(), 1u) << "Transform entries edit the existing one";
  EXPECT_TRUE(Near(kit->transform()->localPosition, {1, 1, 1}));
  // A turn of 90 degrees about X tips the forward axis (0, 0, 1) down to (0, -1, 0).
  EXPECT_TRUE(Near(kit->transform()->forward(), {0, -1, 0}));
  auto mesh = engine().resources().Load<engine::Mesh>("Meshes/tri");
  EXPECT_EQ(kit->GetComponent<engine::MeshFilter>()->sharedMesh, mesh);
  auto* mr = kit->GetComponent<engine::MeshRenderer>();
  // The null material keeps its slot, so the position of each material in the list stays as
  // written.
  ASSERT_EQ(mr->sharedMaterials.size(), 2u);
  EXPECT_EQ(mr->sharedMaterial()->color, (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(mr->sharedMaterials[1], nullptr);
  EXPECT_EQ(mr->sortingOrder, 3);
  auto* mc = kit->GetComponent<engine::MeshCollider>();
  EXPECT_EQ(mc->sharedMesh(), mesh);
  EXPECT_EQ(mc->bakeCount(), 1) << "baked once from the field, not again in Awake";
  auto* cam = kit->GetComponent<engine::Camera>();
  EXPECT_EQ(cam->fieldOfView, 40);
  EXPECT_TRUE(cam->orthographic);
  EXPECT_EQ(cam->orthographicSize, 3);
  EXPECT_EQ(cam->cullingMask, 5);
  auto* rb = kit->GetComponent<engine::Rigidbody>();
  EXPECT_EQ(rb->mass, 2);
  EXPECT_FALSE(rb->useGravity);
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_TRUE(Near(rb->velocity, {0, 1, 0}));
}

}  // namespace
