#pragma once
// Small panel opener of the play scene: opens panels from "Prefabs/<name>" under a
// parent, hides them off-screen, and reuses them by name. The first one to wake up
// is the shared instance; a new shared instance forgets the panels of the last one.

#include <map>
#include <string>

#include "engine/core/Component.h"

class SlimeUISystem : public engine::Component {
 public:
  static SlimeUISystem* Instance();

  void Awake() override;
  void OnDestroy() override;

  // Opens (open = true) or hides panel `name` under the object named `parentName`
  // (default the scene's "Canvas"). Returns the panel, or null when it does not exist.
  engine::GameObject* OperateWindow(const std::string& name, bool open, const std::string& parentName);
  // Hides a bubble-wrap or glass panel open under "DesignUI".
  void ClearScenePanel();
  // True when an active object of that name exists.
  bool IsWinActive(const std::string& name) const;

  static void Register(engine::ComponentRegistry& registry);

 private:
  static std::map<std::string, engine::Ref<engine::GameObject>>& Windows();
};
