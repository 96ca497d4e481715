#pragma once
// The pop-up "PlayVideoUnlock" that offers a rewarded video to unlock one slime locked
// behind a video. Laid out by the video's readiness when SetData gets the slime: with a
// video ready for "unlockpic" the title reads "Watch a video to unlock the picture?"
// and the button "Unlock" with its icon (the label moved right by kLabelOffset to make
// room for it); without one the title reads "Video not available now, come back
// later.", the button "OK" without the icon, and "RewardAdNotAvailable" is logged.
// The button plays the video (or, without one, only closes the dialog); when the video
// finishes, whether or not the network granted the reward, the slime is unlocked and
// opened: its play screen when its package is on the device, else the pop-up
// "DownloadUI" for it (in the play scene: its route). Main thread only.

#include <optional>

#include "ads/OrvaMonetizationAdsEnums.h"
#include "content/JsonDump.h"
#include "content/SlimeDialogRoute.h"
#include "shell/BasePanel.h"

namespace engine {
class Button;
class Text;
class UiImage;
}  // namespace engine

class PlayVideoUnlockWindow : public BasePanel {
 public:
  static constexpr const char* kPlacement = "unlockpic";
  static constexpr const char* kWatchTitle = "Watch a video to unlock the picture?";
  static constexpr const char* kUnavailableTitle = "Video not available now, come back later.";
  static constexpr const char* kUnlockLabel = "Unlock";
  static constexpr const char* kOkLabel = "OK";
  // Local x of the button's label while the icon shows.
  static constexpr float kLabelOffset = 29;

  // Set in the layout. The video button has the children "Icon" (image) and "Text".
  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::Button> WatchVideoBtn;
  engine::Ref<engine::Text> titleLabel;
  engine::Ref<engine::UiImage> previewImage;  // optional
  engine::Ref<engine::Text> nameLabel;        // optional: the slime's name
  // The slime to unlock.
  std::optional<SlimeData> slimeData;
  // Set by a scene that hosts the dialog as its own panel (the play scene's wheel):
  // how it closes and where an unlocked slime goes. Empty: the home page's road.
  SlimeDialogRoute route;

  // Hooks the buttons: close -> CloseWindow, video -> WatchVideoUnlock.
  void Init() override;
  // Stores the record and lays the dialog out by the rewarded video's readiness.
  void SetData(const SlimeData& record);
  // No video ready: closes the dialog. Otherwise sets the video facade's finish
  // handler to OnPlayVideoFinish for this slime, plays "unlockpic", closes the dialog
  // and logs "StartWatchVideo" ("reason" "unlockpic").
  void WatchVideoUnlock();
  // Closes the dialog: through the route, else the top pop-up view.
  void CloseWindow();
  // The slime has just been unlocked: closes the dialog and opens the slime. With a
  // route, its `ready` takes it (the play scene switches to it as a wheel tap would);
  // otherwise the play screen when its package is on the device
  // (LoadFromFile::ChangeScene), else the pop-up "DownloadUI" for it.
  void OpenUnlockedSlime();

  // The video's finish for `record` (the dialog may be gone by then): unlocks it
  // ("userdata.slime.unlock"), closes the dialog, opens the slime as OpenUnlockedSlime
  // does and logs "FinishWatchVideo" ("reason" "unlockpic"). The reward flag is not
  // looked at.
  static void OnPlayVideoFinish(const SlimeData& record, const SlimeDialogRoute& route,
                                OrvaMonetizationAdsPlatform platform, const std::string& placementKey,
                                const std::string& placementId, bool hasReward);

  static void Register(engine::ComponentRegistry& registry);

 private:
  static void CloseWith(const SlimeDialogRoute& route);
  static void OpenUnlocked(const SlimeData& record, const SlimeDialogRoute& route);
};
