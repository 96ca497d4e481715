#pragma once
// The pop-up "PlayVideoUnlock" that offers a rewarded video to unlock one slime locked
// behind a video: the slime's preview, the title "Unlock <name>", a video button and
// a close button. This build has no ad mediation, so no video is ever ready: the
// video button shows "No video right now", greyed and not clickable, and the dialog
// logs "RewardAdNotAvailable" when it is laid out. Main thread only.

#include <optional>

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
  // Set in the layout. The video button has the children "Icon" (image) and "Text".
  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::Button> WatchVideoBtn;
  engine::Ref<engine::Text> titleLabel;
  engine::Ref<engine::UiImage> previewImage;  // optional
  // The slime to unlock.
  std::optional<SlimeData> slimeData;
  // Set by a scene that hosts the dialog as its own panel (the play scene's wheel):
  // how it closes and where an unlocked slime goes. Empty: the home page's road.
  SlimeDialogRoute route;

  static constexpr const char* kNoVideoText = "No video right now";

  // Hooks the buttons: close -> CloseWindow.
  void Init() override;
  // Stores the record and lays the dialog out for it (title, preview, video button).
  void SetData(const SlimeData& record);
  // Closes the dialog: through the route, else the top pop-up view.
  void CloseWindow();
  // The slime has just been unlocked (the video's finish): closes the dialog and opens
  // the slime. With a route, its `ready` takes it (the play scene switches to it as a
  // wheel tap would); otherwise the home page's road: the play screen when its package
  // is on the device (LoadFromFile::ChangeScene), else the pop-up "DownloadUI" for it.
  void OpenUnlockedSlime();

  static void Register(engine::ComponentRegistry& registry);
};
