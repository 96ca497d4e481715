#pragma once
// Controller of the home view "MainUI": the whole catalog as a grid of cells. A click
// on a cell offers the video unlock dialog, the download window, or opens the slime.
//
// The first one created is the registered Instance and, while it lives, the lock flow
// of the play screens (PlayHooks::SetLockFlow): a play controller whose downloaded
// slime went missing calls onCellClick through it. It stays at the bottom of the
// normal window while other screens open above it; when a screen above it closes,
// the badges are brought up to date (Refreash), without rebuilding the grid.
// Main thread only.

#include <memory>

#include "content/JsonDump.h"
#include "play/PlayHooks.h"
#include "shell/WindowViewController.h"

namespace engine {
class Sprite;
}

class HomePageController : public WindowViewController, public ISlimeLockFlow, public IPlayWindows {
 public:
  // The registered instance, or null.
  static HomePageController* Instance();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Parses the catalog afresh and fills the grid below the view (when it has one).
  void ShowPanel();

  // The cell click decision, in this order: a slime still locked behind a video opens
  // the pop-up "PlayVideoUnlock" for it; a slime whose resources are on the device
  // opens (StartGame); otherwise the pop-up "DownloadUI" starts downloading it, showing
  // `downIcon` (the picture the cell shows; may be null).
  void onCellClick(const SlimeData& data, std::shared_ptr<engine::Sprite> downIcon);
  void onCellClick(const SlimeData& record) override { onCellClick(record, nullptr); }
  void CloseView(int distance) override;

  // Opens a slime that can be played now, as a cell click does: "bubble" and "glass"
  // open their mini-game views; a Mixture slime opens the game view with its mixture
  // template; every other kind opens as Normal. The game view waits for a downloaded
  // slime's material when the resource cache does not hold it yet. Sends
  // "StartPlaySlime" (where = list) for everything but the mini games, at once.
  // Usable without a home page (the app's automation opens slimes through it).
  static void StartGame(SlimeData model);

  // The grids below the view keep their scroll place for the next home page (the app
  // leaves for the play scene).
  void RememberScrollPlace();

  // Keep the tab bar and the pages below the view in step.
  void onTabbarButtonClick(int index);
  void OnContentPageChange(int index);
  // The settings button: does nothing.
  void OnSettingBtnClick() {}

  void ViewIsUncovered(const WindowViewInfo* closedView) override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  // Shows "GameView" for `model` and starts interstitial pacing.
  static void OpenGameView(const SlimeData& model);
};
