/*
 * Opens, parks and reuses panels by name. Opening looks first for a direct child of the chosen
 * parent, then in the window map shared by the class, and only then instantiates the prefab;
 * whichever is found gets the same placement. Closing moves the panel away without destroying it,
 * so a later open can pick it up again.
 */
#include "play/SlimeUISystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"

namespace {
engine::Ref<SlimeUISystem> g_instance;
}

std::map<std::string, engine::Ref<engine::GameObject>>& SlimeUISystem::Windows() {
  static std::map<std::string, engine::Ref<engine::GameObject>> windows;
  return windows;
}

SlimeUISystem* SlimeUISystem::Instance() { return g_instance.get(); }

void SlimeUISystem::Awake() {
  // A later component that wakes while the shared one lives changes nothing, so the window map
  // survives it.
  if (!g_instance) {
    g_instance = this;
    Windows().clear();
  }
}

void SlimeUISystem::OnDestroy() {
  // Only the shared instance clears the pointer; destroying another component must not unset it.
  if (g_instance.get() == this) g_instance.reset();
}

engine::GameObject* SlimeUISystem::OperateWindow(const std::string& name, bool open, const std::string& parentName) {
  using engine::GameObject;
  // The canvas remains the parent when parentName is empty or names nothing that can be found.
  GameObject* parent = GameObject::Find("Canvas");
  if (!parentName.empty())
    if (GameObject* p = GameObject::Find(parentName)) parent = p;

  if (!open) {
    GameObject* w = GameObject::Find(name);
    if (w) {
      // Parked off-screen but left active, so it is found again by name.
      w->transform()->localPosition = {9999, 9999, 0};
      w->transform()->localScale = engine::Vector3(0);
    }
    return w;
  }

  GameObject* w = parent ? parent->FindChild(name) : nullptr;
  // A panel of that name is accepted here only as a direct child; otherwise the map decides.
  if (w && w->parent() != parent) w = nullptr;
  if (!w) {
    auto& windows = Windows();
    // The stored reference may be empty if the panel has been destroyed, in which case a new one
    // is made and replaces the entry.
    if (auto it = windows.find(name); it != windows.end()) w = it->second.get();
    if (!w) {
      auto tmpl = engine::Resources::Current().Load<engine::Template>("Prefabs/" + name);
      if (!tmpl) {
        engine::Log::Warning("Res Not Exist:" + name);
        return nullptr;
      }
      w = engine::Instantiate(tmpl, parent);
      if (!w) return nullptr;
      windows[name] = w;
    }
  }
  // A reused panel may still be parked at 9999 with scale 0, so the steps below restore its
  // position, rotation, scale and fill.
  w->SetActive(true);
  w->SetParent(parent, false);
  engine::Transform* t = w->transform();
  t->localPosition = engine::Vector3(0);
  t->localRotation = engine::QuaternionIdentity();
  t->localScale = engine::Vector3(1);
  engine::RectTransform::Of(w)->FillParent();
  // Later calls find the panel by its bare name, so it must carry exactly the requested one.
  w->SetName(name);
  return w;
}

void SlimeUISystem::ClearScenePanel() {
  engine::GameObject* design = engine::GameObject::Find("DesignUI");
  if (!design) return;
  int n = design->childCount();
  for (int i = 0; i < n; ++i) {
    engine::GameObject* first = design->GetChild(0);
    if (!first) break;
    if (first->name() == "BubbleHex" || first->name() == "WipeGlass") OperateWindow(first->name(), false, "DesignUI");
  }
}

bool SlimeUISystem::IsWinActive(const std::string& name) const { return engine::GameObject::Find(name) != nullptr; }

void SlimeUISystem::Register(engine::ComponentRegistry& registry) { registry.Register<SlimeUISystem>("SlimeUISystem"); }
