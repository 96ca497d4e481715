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
#include "content/SlimeDialogRoute.h"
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
  // both return false. Both dialogs get a route (SlimeDialogRoute) of this scene: their
  // close button parks them again, and once their slime can be played they park and
  // hand it to SwitchToReadySlime.
  bool OnSlimeWillChange(int index);
  // A dialog of this scene is done with `record` (its package stored, or it was
  // unlocked): the lab switches to it as a tap on its wheel cell would. The cell (or,
  // when the ring shows none for it, the scene itself) runs the lock check, which
  // opens the download window for an unlocked slime still without its package; the
  // cells' badges are brought up to date first. A record that is not in the catalog
  // changes nothing.
  void SwitchToReadySlime(const SlimeData& record);
  // One of the scene's dialogs ("DownloadUI", "PlayVideoUnlock") is showing (opened and
  // not parked).
  bool DialogShown() const;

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
  // its closing and its opening of a slime do not reach them: they take this route,
  // which parks the panel `name` through the panel opener instead.
  SlimeDialogRoute DialogRoute(const std::string& name);
};
