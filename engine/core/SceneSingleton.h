#pragma once
// Scene-component singleton: SceneSingleton<T>::Instance() returns the T component
// found in the loaded scene, or creates an object named like T's type ("AssetUtils"),
// adds a T and marks the object to survive scene changes. Main thread only. The
// instance reads as none once its object is destroyed. Derive as
//   class AssetUtils : public engine::SceneSingleton<AssetUtils> { ... };

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

template <class T>
class SceneSingleton : public Component {
 public:
  static T* Instance() {
    if (T* t = instance.get()) return t;
    World& w = Engine::Get().world();
    T* found = w.FindObjectOfType<T>(true);
    if (!found) {
      std::string name = ShortTypeName(typeid(T));
      GameObject* go = w.Find(name);
      if (!go) go = w.CreateObject(name);
      found = go->AddComponent<T>();
      go->DontDestroyOnLoad();
    }
    instance = found;
    return found;
  }
  static bool HasInstance() { return instance.get() != nullptr; }
  static inline bool applicationIsQuitting = false;

  void OnApplicationQuit() override { applicationIsQuitting = true; }

 protected:
  static inline Ref<T> instance;
};

}  // namespace engine
