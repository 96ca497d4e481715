#include "engine/resources/Instantiate.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

using nlohmann::json;

bool ReadVec3(const json& node, const char* key, Vector3& out) {
  if (!node.contains(key)) return false;
  const json& a = node[key];
  if (!a.is_array() || a.size() != 3 || !a[0].is_number() || !a[1].is_number() || !a[2].is_number()) return false;
  out = {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
  return true;
}

struct Builder {
  Engine& engine;
  TemplateContext& ctx;
  int depth = 0;
  bool rootActive = true;

  // The tree root is created inactive, so no Awake runs before every field and
  // reference of the tree is set; the caller switches it on last.
  GameObject* Build(const json& node, GameObject* parent, bool isRoot) {
    if (!node.is_object()) {
      Log::Error("Template " + ctx.templatePath + ": a node is not an object");
      return nullptr;
    }
    if (depth >= 64) {
      Log::Error("Template " + ctx.templatePath + ": nesting too deep");
      return nullptr;
    }
    ++depth;
    GameObject* obj = nullptr;
    if (node.contains("template") && node["template"].is_string()) {
      auto inner = engine.resources().Load<Template>(node["template"].get<std::string>());
      if (!inner || !inner->root.is_object())
        Log::Error("Template " + ctx.templatePath + ": missing template " + node["template"].get<std::string>());
      else
        obj = Build(inner->root, parent, isRoot);
    }
    if (!obj) {
      obj = engine.world().CreateObject(node.value("name", std::string("GameObject")), parent);
      if (isRoot) {
        obj->SetActive(false);
        ctx.root = obj;
      }
    } else if (node.contains("name") && node["name"].is_string()) {
      obj->SetName(node["name"].get<std::string>());
    }

    Transform* t = obj->transform();
    Vector3 v;
    if (ReadVec3(node, "position", v)) t->localPosition = v;
    if (ReadVec3(node, "euler", v)) t->SetLocalEulerAngles(v);
    if (ReadVec3(node, "scale", v)) t->localScale = v;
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
    if (node.contains("children") && node["children"].is_array())
      for (const json& k : node["children"]) Build(k, obj, false);

    if (node.contains("active") && node["active"].is_boolean()) {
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
    Component* comp = nullptr;
    if (type == "Transform" || c.value("override", false)) comp = info->find(*obj);
    if (!comp) comp = info->add(*obj);
    json fields = c;
    fields.erase("override");
    if (fields.contains("enabled") && fields["enabled"].is_boolean()) {
      comp->SetEnabled(fields["enabled"].get<bool>());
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
  GameObject* root = b.Build(tmpl->root, parent, true);
  if (!root) return nullptr;
  if (clone) root->SetName(root->name() + "(Clone)");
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
  const json& objs = scene.root.contains("objects") ? scene.root["objects"] : json();
  if (!objs.is_array()) {
    Log::Error("Scene " + scene.path + " has no 'objects' array");
    return out;
  }
  for (const json& node : objs) {
    auto t = std::make_shared<Template>();
    t->path = scene.path;
    t->root = node;
    if (GameObject* o = InstantiateNamed(t, nullptr)) out.push_back(o);
  }
  return out;
}

}  // namespace engine
