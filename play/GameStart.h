#pragma once
// The play scene with the selection wheel. At wake-up it registers as the shared
// instance (the first one to wake up), parses the catalog, tells the play controller
// which slime to show first (the one stored as "CurrentMetaId", else the first), and
// binds the wheel to the catalog when the remote switch enable_slime_switcher (or the
// setting kSwitcherOverride) allows it; otherwise the wheel and the show-more button
// stay hidden. It checks locks before a wheel switch and runs the scene's buttons,
// which it binds at wake-up: show more (showMoreButton), close (closeButton), share
// (shareButton) and back (the scene object "PopBackButton"). Main thread only.

#include <string>
#include <vector>

#include "content/JsonDump.h"
#include "engine/core/Component.h"

namespace engine {
class Button;
}

class LoopCircleGridsCounterClockwise;
class SlimeController;

class GameStart : public engine::Component {
 public:
  // Setting that shows the wheel whatever the remote switch says (bool, default false).
  static constexpr const char* kSwitcherOverride = "play.enable_slime_switcher_override";
  static constexpr float kWheelFadeSeconds = 0.3f;
  static constexpr float kWheelClosedScale = 0.1f;

  engine::Ref<LoopCircleGridsCounterClockwise> m_LoopCircleGridsCounterClockwise;
  engine::Ref<engine::GameObject> showMoreButton;  // opens the wheel
  std::vector<SlimeData> dataArray;                // the catalog, parsed at wake-up
  engine::Ref<engine::GameObject> textPanel;       // shown and hidden by the share button
  engine::Ref<engine::GameObject> gameObj;         // carries the SlimeController
  engine::Ref<engine::GameObject> HidePanelObj;    // hidden at wake-up
  engine::Ref<engine::Button> closeButton;         // closes the wheel
  engine::Ref<engine::Button> shareButton;

  static GameStart* Instance();

  void Awake() override;
  void OnDestroy() override;

  // The record the play controller shows (its slimeIndex, or startIndex before the
  // first switch; an index below 0 counts as 0). Null when there is no such record.
  const SlimeData* CurrentSlimeModel() const;
  // Lock check before the wheel switches to catalog index `index`: true when the
  // slime is unlocked and on the device. An unlocked slime without its package opens
  // "DownloadUI" for it (DownLoadWindow::InitWindow with no picture); a slime locked
  // behind a video opens "PlayVideoUnlock" for it (through PlayHooks::OpenVideoUnlock);
  // both return false. Either dialog's close button hides it again.
  bool OnSlimeWillChange(int index);

  // Shows the wheel (Viewport to scale 1, chooseBg to alpha 1 over kWheelFadeSeconds)
  // and hides the show-more button; event "ClickMoreSlime".
  void OnShowMoreButtonClick();
  // Shrinks and fades the wheel; once the fade is done the wheel hides and the
  // show-more button shows again; event "CloseMoreSlime".
  void OnCloseButtonClick();
  // Shows or hides textPanel.
  void onShareButtonClick();
  // Loads the scene "Main"; events "ClickQuit" and "EndPlaySlime" (with the play
  // time in seconds); StartPlay(1) of the interstitial pacing.
  void onBackButtonClick();

  // Whether the wheel is offered: the remote switch or the override setting.
  static bool SwitcherEnabled();

  static void Register(engine::ComponentRegistry& registry);

 private:
  SlimeController* Controller() const;
  void BindButtons();
  engine::GameObject* WheelPart(const char* name) const;
  void OpenDownload(const SlimeData& record);
  void OpenVideoUnlock(const SlimeData& record);
  // The dialogs this scene opens stand outside the window manager's view stacks, so
  // their own closing does not reach them: their close button (`closePath` under the
  // panel) also hides the panel through the panel opener. Once per panel.
  void ParkOnClose(engine::GameObject* window, const std::string& closePath);

  std::vector<engine::Ref<engine::GameObject>> parkedDialogs_;
};
