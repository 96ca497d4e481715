#pragma once
// Play controller of the play scene with the selection wheel: turns finger movement
// into drag forces on the soft body, switches slimes when the wheel turns, reports
// play time and opens the mini-game panels. The first one to wake up is the shared
// instance.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "content/JsonDump.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

class PsoftBody;

class SlimeController : public engine::Component {
 public:
  engine::Ref<PsoftBody> hitBody;
  std::string metaId;
  std::vector<engine::Vector3> touchList;  // start, end, start, end, ... in world space
  std::chrono::system_clock::time_point startPlayTime;
  int slimeIndex = -1;  // catalog index chosen on the wheel; -1 until the first switch
  int startIndex = -1;  // catalog index shown first; set by the play scene
  engine::Ref<engine::GameObject> universeBody;  // the normal slime object

  static SlimeController* Instance();

  // Seconds from startPlayTime to now as the play-time events carry them: the shortest
  // decimal that reads back as the same number ("12.5").
  std::string PlayedSecondsText() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  void RotateToChangeSlime(int index);
  void SwitchSlimeMaterial(const SlimeData& record);
  void SwitchSlimeAudioAndPhysic(const SlimeData& record);
  void ChangeSlimeParam(int index, float value);
  void ShowForePanel(const std::string& id);
  // "BubbleHex" for "bubble", "WipeGlass" for "glass", else nothing.
  static std::optional<std::string> ChooseDiffPanels(const std::string& id);
  void SetCurrentPanel(const std::string& id);
  void SetMetaId(const SlimeData& record);

  static void Register(engine::ComponentRegistry& registry);

 private:
  const std::vector<SlimeData>* Catalog() const;
};
