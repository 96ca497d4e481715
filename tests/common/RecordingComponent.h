#pragma once
// A component that writes "<Callback>:<label>" to one log shared by every instance for
// each callback the engine makes (Awake, OnEnable, Start, Update, FixedUpdate,
// LateUpdate, OnDisable, OnDestroy, OnApplicationPause/Focus/Quit,
// OnCollisionEnter/Stay/Exit), so tests can check the order of calls across objects.
// The label is the object's name unless `label` is set. Hooks run inside the
// callback, after its entry is written. Collisions are also kept whole.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

namespace engine {
class ComponentRegistry;
}

namespace testing_support {

class RecordingComponent : public engine::Component {
 public:
  using Hook = std::function<void(RecordingComponent&)>;

  // The shared log; clear it at the start of a test.
  static std::vector<std::string>& Log();
  static void ClearLog() { Log().clear(); }
  // Entries whose callback is one of `callbacks` ("Update", "OnEnable", ...), in order.
  static std::vector<std::string> Only(std::initializer_list<std::string_view> callbacks);
  // Entries of one label, in order.
  static std::vector<std::string> For(std::string_view label);
  static int Count(std::string_view entry);
  // Registers "RecordingComponent" (field "label") for templates.
  static void Register(engine::ComponentRegistry& registry);

  std::string label;
  Hook onAwake, onEnable, onStart, onUpdate, onFixedUpdate, onLateUpdate, onDisable, onDestroy;
  std::vector<engine::Collision> enters, stays, exits;

  void Awake() override { Record("Awake", onAwake); }
  void OnEnable() override { Record("OnEnable", onEnable); }
  void Start() override { Record("Start", onStart); }
  void Update() override { Record("Update", onUpdate); }
  void FixedUpdate() override { Record("FixedUpdate", onFixedUpdate); }
  void LateUpdate() override { Record("LateUpdate", onLateUpdate); }
  void OnDisable() override { Record("OnDisable", onDisable); }
  void OnDestroy() override { Record("OnDestroy", onDestroy); }
  void OnApplicationPause(bool paused) override {
    Record(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)", {});
  }
  void OnApplicationFocus(bool focus) override {
    Record(focus ? "OnApplicationFocus(true)" : "OnApplicationFocus(false)", {});
  }
  void OnApplicationQuit() override { Record("OnApplicationQuit", {}); }
  void OnCollisionEnter(const engine::Collision& c) override;
  void OnCollisionStay(const engine::Collision& c) override;
  void OnCollisionExit(const engine::Collision& c) override;

 private:
  void Record(const char* callback, const Hook& hook);
};

}  // namespace testing_support
