#pragma once
// The pop-up "PlayVideoUnlock" that offers a rewarded video to unlock one slime locked
// behind a video: the slime's preview, the title "Unlock <name>", a video button and
// a close button. This build has no ad mediation, so no video is ever ready: the
// video button shows "No video right now", greyed and not clickable, and the dialog
// logs "RewardAdNotAvailable" when it is laid out. Main thread only.

#include <optional>

#include "content/JsonDump.h"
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

  static constexpr const char* kNoVideoText = "No video right now";

  // Hooks the buttons: close -> CloseWindow.
  void Init() override;
  // Stores the record and lays the dialog out for it (title, preview, video button).
  void SetData(const SlimeData& record);
  // Closes the top pop-up view.
  void CloseWindow();

  static void Register(engine::ComponentRegistry& registry);
};
