/*
 * Turns parsed JSON template trees into live object trees. The public entry points lead to
 * DoInstantiate, which runs one Builder over the root node; Build recurses through nested
 * templates and children, and AddComponent hands each component's keys to the registry. Reference
 * fields can't be resolved while the tree is half built, so they queue as closures in the shared
 * TemplateContext. The order is build, rename, run the queued fixes, then activate the root.
 */
#include "engine/resources/Instantiate.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/util/JsonParse.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// False when the key is absent; logs when it is present but not three numbers.
bool ReadVec3(const json& node, const char* key, Vector3& out, const std::string& where) {
  if (!node.contains(key)) return false;
  const json& a = node[key];
  std::optional<float> v[3];
  if (a.is_array() && a.size() == 3)
    for (size_t i = 0; i < 3; ++i) v[i] = JsonToFloat(a[i]);
  // The slots stay empty for a non-array, a wrong length or an unreadable element, so this one
  // test covers all three; `out` is left untouched.
  if (!v[0] || !v[1] || !v[2]) {
    Log::Error("Template " + where + ": '" + key + "' is not three numbers in the float range");
    return false;
  }
  out = {*v[0], *v[1], *v[2]};
  return true;
}

// State of one instantiation. `depth` and `including` grow and shrink with the recursion, while
// `rootActive` carries the root's "active" value out to DoInstantiate.
struct Builder {
  Engine& engine;
  TemplateContext& ctx;
  int depth = 0;
  bool rootActive = true;
  std::vector<std::string> including{};  // templates being expanded, outermost first

  // The tree root is created inactive, so no Awake runs before every field and
  // reference of the tree is set; the caller switches it on last. `templateRoot`: the
  // node is the root of a template (the outermost or a nested one), so references in
  // its subtree are relative to it.
  GameObject* Build(const json& node, GameObject* parent, bool isRoot, bool templateRoot) {
    if (!node.is_object()) {
      Log::Error("Template " + ctx.templatePath + ": a node is not an object");
      return nullptr;
    }
    // Nested templates use up levels as well as children: an instance node and the inner root it
    // expands to count as two. The 65th nested call is refused, before `depth` is raised, so the
    // count stays balanced.
    if (depth >= 64) {
      Log::Error("Template " + ctx.templatePath + ": nesting too deep");
      return nullptr;
    }
    ++depth;
    GameObject* obj = nullptr;
    // The inner template's root is built in place of this node, and this node's own keys are then
    // applied on top as overrides. If the inner template can't be used, `obj` stays null and a
    // plain object is created below.
    if (node.contains("template") && node["template"].is_string()) {
      std::string innerPath = node["template"].get<std::string>();
      auto inner = engine.resources().Load<Template>(innerPath);
      if (!inner || !inner->root.is_object()) {
        Log::Error("Template " + ctx.templatePath + ": missing template " + innerPath);
      } else if (std::find(including.begin(), including.end(), inner->path) != including.end()) {
        Log::Error("Template " + ctx.templatePath + ": template " + inner->path + " includes itself");
      } else {
        // The inner Build points ctx.root at its own root, so the outer one has to be put back
        // afterwards.
        GameObject* savedRoot = ctx.root;
        std::string savedPath = ctx.templatePath;
        ctx.templatePath = inner->path;
        including.push_back(inner->path);
        // Passing `isRoot` on keeps the outermost object inactive even when it comes from a nested
        // template.
        obj = Build(inner->root, parent, isRoot, true);
        including.pop_back();
        ctx.templatePath = savedPath;
        // This node's own keys are relative to the template that names the instance.
        ctx.root = templateRoot ? obj : savedRoot;
      }
    }
    if (!obj) {
      std::string name = "GameObject";
      if (node.contains("name")) {
        if (node["name"].is_string())
          name = node["name"].get<std::string>();
        else
          Log::Error("Template " + ctx.templatePath + ": 'name' is not a string");
      }
      obj = engine.world().CreateObject(std::move(name), parent);
      if (isRoot) obj->SetActive(false);
      // Must precede the components, because their queued reference fixes capture ctx.root when
      // the field is read.
      if (templateRoot) ctx.root = obj;
    } else if (node.contains("name") && node["name"].is_string()) {
      obj->SetName(node["name"].get<std::string>());
    }

    Transform* t = obj->transform();
    Vector3 v;
    if (ReadVec3(node, "position", v, ctx.templatePath)) t->localPosition = v;
    if (ReadVec3(node, "euler", v, ctx.templatePath)) t->SetLocalEulerAngles(v);
    if (ReadVec3(node, "scale", v, ctx.templatePath)) t->localScale = v;
    if (node.contains("layer") && node["layer"].is_number_integer()) obj->layer = node["layer"].get<int>();
    if (node.contains("tag") && node["tag"].is_string()) obj->tag = node["tag"].get<std::string>();

    if (node.contains("components")) {
      const json& comps = node["components"];
      if (!comps.is_array()) {
        Log::Error("Template " + ctx.templatePath + ": 'components' is not an array");
      } else {
        for (const json& c : comps) AddComponent(obj, c);
      }
    }
    // These are added to any children the nested template already made. A malformed child is
    // logged and dropped without stopping its siblings.
    if (node.contains("children") && node["children"].is_array())
      for (const json& k : node["children"]) Build(k, obj, false, false);

    if (node.contains("active") && node["active"].is_boolean()) {
      // Only recorded, since activating the root now would come before the reference fixes. With a
      // nested template the inner value is stored first and this node's value replaces it.
      if (isRoot)
        rootActive = node["active"].get<bool>();
      else
        obj->SetActive(node["active"].get<bool>());
    }
    --depth;
    return obj;
  }

  void AddComponent(GameObject* obj, const json& c) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      Log::Error("Template " + ctx.templatePath + ": a component has no type");
      return;
    }
    std::string type = c["type"].get<std::string>();
    const ComponentRegistry::TypeInfo* info = engine.registry().Find(type);
    if (!info) {
      Log::Error("Template " + ctx.templatePath + ": unknown component type " + type);
      return;
    }
    // "override": set the fields of a component the object already has (from a
    // nested template) instead of adding another one.
    bool override = c.contains("override") && c["override"].is_boolean() && c["override"].get<bool>();
    Component* comp = nullptr;
    // The object already has its Transform, so that type is looked up even without "override". An
    // override that finds nothing falls through to adding the component.
    if (type == "Transform" || override) comp = info->find(*obj);
    if (!comp) comp = info->add(*obj);
    // Works on a copy so that "override" and "enabled", which are handled here, can be removed;
    // ApplyFields would log them as unknown fields.
    json fields = c;
    fields.erase("override");
    if (fields.contains("enabled")) {
      if (fields["enabled"].is_boolean())
        comp->SetEnabled(fields["enabled"].get<bool>());
      else
        Log::Error("Template " + ctx.templatePath + ": " + type + ".enabled is not true or false");
      fields.erase("enabled");
    }
    engine.registry().ApplyFields(*info, *comp, fields, ctx);
  }
};

GameObject* DoInstantiate(const std::shared_ptr<Template>& tmpl, GameObject* parent, bool clone) {
  if (!tmpl || !tmpl->root.is_object()) {
    Log::Error("Instantiate: no template");
    return nullptr;
  }
  Engine& e = Engine::Get();
  TemplateContext ctx;
  ctx.resources = &e.resources();
  ctx.templatePath = tmpl->path;
  Builder b{e, ctx};
  // Listing the outermost template too lets a cycle such as A, B, A be caught when A comes up
  // again.
  b.including.push_back(tmpl->path);
  GameObject* root = b.Build(tmpl->root, parent, true, true);
  if (!root) return nullptr;
  if (clone) root->SetName(root->name() + "(Clone)");
  // Queue order matters: a nested template's fix was queued before the outer node's override of
  // the same field, so the override is written last and wins.
  for (auto& fix : ctx.deferred) fix();
  root->SetActive(b.rootActive);  // Awake and OnEnable of the whole tree run here
  return root;
}

}  // namespace

GameObject* Instantiate(const std::shared_ptr<Template>& tmpl, GameObject* parent) {
  return DoInstantiate(tmpl, parent, true);
}

GameObject* InstantiateNamed(const std::shared_ptr<Template>& tmpl, GameObject* parent) {
  return DoInstantiate(tmpl, parent, false);
}

GameObject* InstantiatePath(const std::string& path, GameObject* parent) {
  auto t = Engine::Get().resources().Load<Template>(path);
  if (!t) {
    Log::Error("Instantiate: no template at " + path);
    return nullptr;
  }
  return Instantiate(t, parent);
}

std::vector<GameObject*> InstantiateScene(const Template& scene) {
  std::vector<GameObject*> out;
  // The conditional yields a temporary copy that the reference keeps alive. A missing key gives a
  // null value, which fails the array test below.
  const json& objs = scene.root.contains("objects") ? scene.root["objects"] : json();
  if (!objs.is_array()) {
    Log::Error("Scene " + scene.path + " has no 'objects' array");
    return out;
  }
  for (const json& node : objs) {
    // Each object becomes a template of its own, so its reference paths start at that object and
    // can't reach its siblings in the scene. It is also activated before the next one is built.
    auto t = std::make_shared<Template>();
    t->path = scene.path;
    t->root = node;
    // Objects that fail are left out, so the result can be shorter than the array and its indices
    // need not match.
    if (GameObject* o = InstantiateNamed(t, nullptr)) out.push_back(o);
  }
  return out;
}

}  // namespace engine
