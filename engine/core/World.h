#pragma once
// The loaded scene: owns every GameObject, runs the component callbacks in creation
// order, applies deferred destruction at the end of the frame, and loads named
// scenes. Structural changes made during a callback pass (new objects, new
// components, destruction) take effect for the next pass.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Component;
class World {
 public:
  World();
  ~World();  // destroys every object, calling OnDisable/OnDestroy

  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Marks the object and its subtree; freed at the end of the frame.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  // Frees right away (OnDisable, OnDestroy first). Not during a callback pass of the
  // same object.
  void DestroyImmediate(GameObject* object);
  void FlushDestroyed();

  const std::vector<GameObject*>& roots() const { return roots_; }
  GameObject* Find(std::string_view nameOrPath) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && Live(c, includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && Live(c, includeInactive)) out.push_back(t);
    return out;
  }

  // Scene loading: at the end of the current frame every root object not marked
  // DontDestroyOnLoad is destroyed and the scene template "Scenes/<name>" (if there is
  // one) is instantiated. `onLoaded` runs after that.
  void LoadScene(std::string name);
  const std::string& activeSceneName() const { return sceneName_; }
  void SetActiveSceneName(std::string name) { sceneName_ = std::move(name); }
  // Frame loop: takes a requested scene load, if any.
  bool TakePendingSceneLoad(std::string& name);
  // Destroys (at once) every root object not marked DontDestroyOnLoad.
  void DestroySceneObjects();

  // Callback passes, called by the frame loop.
  void RunPendingStarts();
  void Update();
  void FixedUpdate();
  void LateUpdate();
  void ApplicationPause(bool paused);
  void ApplicationFocus(bool hasFocus);
  void ApplicationQuit();

  // Lifecycle plumbing used by GameObject and Component.
  void OnComponentAttached(Component* c);
  void Activate(Component* c);    // Awake (once) + OnEnable, when active and enabled
  // OnDisable when OnEnable ran; an object deactivation also stops its tasks.
  void Deactivate(Component* c, bool stopTasks);
  void Reparent(GameObject* child, GameObject* newParent, int index);
  std::vector<GameObject*>& SiblingsOf(GameObject* object);
  size_t objectCount() const { return objects_.size(); }

 private:
  static bool Live(const Component* c, bool includeInactive);
  template <class F>
  void ForEachActive(F&& f);
  void FreeObject(GameObject* object);
  void MarkDestroyed(GameObject* object);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> components_;  // creation order
  std::vector<Component*> pendingStart_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  std::string sceneName_;
  std::string pendingScene_;
  bool sceneLoadRequested_ = false;
  bool componentsChanged_ = false;
  bool tearingDown_ = false;
};

}  // namespace engine
