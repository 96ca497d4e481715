#pragma once
// A scene object: a name, an active flag, a layer, ordered children and components.
// Objects are created in and owned by the engine's World; hold Ref<GameObject> (or
// Ref<Component>) across frames, since Destroy() frees them at the end of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class World;

class GameObject final : public Object {
 public:
  // Creates an active object at the root of the current engine's world (or under
  // `parent`, keeping local position zero).
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // First active object (in creation order) with this name, or at the end of this
  // path: "a/b/c" is an object c whose parent is b whose parent is a, wherever a is;
  // with a leading slash ("/a/b/c") a must be a root.
  static GameObject* Find(std::string_view nameOrPath);

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int layer = 0;
  std::string tag = "Untagged";

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform* transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* GetChild(int index) const;
  int childCount() const { return int(children_.size()); }
  // Re-parents (null: to the root). With worldPositionStays the world pose is kept.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // Direct child by name, or descendant by path "a/b/c" relative to this object.
  GameObject* FindChild(std::string_view path) const;
  // Path from the root, "a/b/c".
  std::string path() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component* AttachComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && Alive(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && Alive(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive objects are skipped unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* c : children_)
      if (T* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Survives LoadScene (only meaningful for root objects; re-roots the object).
  void DontDestroyOnLoad();
  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
  // True once Destroy() was called on it or an ancestor; freed at the end of the frame.
  bool pendingDestroy() const { return pendingDestroy_; }
  World* world() const { return world_; }

 private:
  friend class World;
  friend class Component;
  GameObject(World* world, std::string name);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && Alive(c.get())) out.push_back(t);
    for (GameObject* c : children_) c->CollectInChildren<T>(out, includeInactive);
  }
  void PropagateActive(bool nowActive);
  static bool Alive(const Component* c);

  World* world_;
  std::string name_;
  bool activeSelf_ = true;
  bool dontDestroyOnLoad_ = false;
  bool pendingDestroy_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
};

}  // namespace engine
