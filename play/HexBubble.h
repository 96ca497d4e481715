#pragma once
// Touches on the bubble-wrap sheet. A finger on an intact bubble swells it toward
// scale 1.2 (a 0.4 s scale animation started again every frame it is held); once the
// finger has stayed on it for more than 0.7 s of game time it pops: the picture turns
// into a popped one, the bubble shrinks back to 1 over 0.1 s and the shared sound
// player plays a pop. A finger that slides off or lifts earlier lets the bubble shrink
// back over 0.1 s, intact. Every finger (and the held left mouse button when there are
// no touches) works on its own bubble.
//
// Bubbles are found through the interface raycast: the frontmost hit object named
// "Img" is a cell's picture and its parent the cell. Update runs HandleInput once a
// frame. Main thread only.

#include <map>
#include <string>
#include <vector>

#include "content/JsonDump.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/RawImage.h"
#include "play/AudioSys.h"
#include "play/ObjTime.h"

class HexBubble : public engine::Component {
 public:
  static constexpr float kSwellScale = 1.2f;
  static constexpr float kSwellSeconds = 0.4f;
  static constexpr double kPopSeconds = 0.7;  // a bubble pops when held longer than this
  static constexpr float kShrinkSeconds = 0.1f;

  engine::Ref<AudioSys> m_audioPlayer;  // the panel's sound player
  SlimeData m_currentModel;             // the "bubble" catalog record
  std::map<std::string, ObjTime> TouchObjDic;  // cells under a finger, by name
  std::vector<std::string> TouchNames;         // cell names under a finger this frame
  engine::Ref<engine::GameObject> resetBtn;    // the child "Restart"
  engine::Ref<engine::RawImage> bgImg;         // the sheet's background

  // Sizes the background to its parent, finds "Restart", puts the panel at sibling
  // place 1 and "Restart" on top.
  void Awake() override;
  // Hands the record to the sound player.
  void Start() override;
  void Update() override;

  // Stores the record; call before the first frame (Start reads it).
  void SetModel(const SlimeData& record);
  // One frame of touch handling (see above).
  void HandleInput();
  // The cell under `screen` (pixels, bottom-left origin), or null.
  engine::GameObject* GetPressObj(engine::Vector2 screen) const;

  static void Register(engine::ComponentRegistry& registry);

 private:
  void Pop(engine::GameObject* cell);
  static void ShrinkBack(engine::GameObject* cell);
};
