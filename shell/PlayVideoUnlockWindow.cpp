/*
 * Runs the offer from the laid-out dialog to the opened slime. SetData stores the record and picks
 * the wording, and a tap on the video button either closes the dialog or starts the video with a
 * finish handler that carries its own copies of record and route. That handler is static and needs
 * no live dialog; it unlocks the slime and shares OpenUnlocked with OpenUnlockedSlime. The route's
 * functions, where set, replace the default window handling.
 */
#include "shell/PlayVideoUnlockWindow.h"

#include "ads/OrvaVideoAdHelper.h"
#include "analytics/EventLogger.h"
#include "content/DownLoadWindow.h"
#include "content/LoadFromFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/util/Log.h"
#include "shell/PopulateGrid.h"
#include "shell/WindowManagerV2.h"

namespace {

constexpr OrvaMonetizationAdsPlacementKey kGlobal = OrvaMonetizationAdsPlacementKey::global;

// Asked anew by SetData and by WatchVideoUnlock, since readiness can change while the dialog is
// open; the answer at the tap decides what happens.
bool VideoReady() {
  return OrvaVideoAdHelper::Instance().IsVideoReady(PlayVideoUnlockWindow::kPlacement, kGlobal, false);
}

}  // namespace

void PlayVideoUnlockWindow::Init() {
  // The button listeners hold this reference and test it before use, so a click that arrives after
  // the dialog is gone does nothing.
  engine::Ref<PlayVideoUnlockWindow> self(this);
  if (engine::Button* close = CloseBtn.get())
    close->onClick.AddListener([self] {
      if (PlayVideoUnlockWindow* w = self.get()) w->CloseWindow();
    });
  if (engine::Button* video = WatchVideoBtn.get())
    video->onClick.AddListener([self] {
      if (PlayVideoUnlockWindow* w = self.get()) w->WatchVideoUnlock();
    });
}

void PlayVideoUnlockWindow::SetData(const SlimeData& record) {
  slimeData = record;
  PopulateGrid::SetPreview(previewImage.get(), record);
  if (engine::Text* name = nameLabel.get())
    name->text = record.displayName.empty() ? record.metaId : record.displayName;
  // Read once, so that title, label, icon and the logged event all agree within one layout.
  const bool ready = VideoReady();
  if (engine::Text* title = titleLabel.get()) title->text = ready ? kWatchTitle : kUnavailableTitle;
  if (engine::Button* video = WatchVideoBtn.get()) {
    // Stays clickable without a video too, because the button then serves as OK and closes the
    // dialog.
    video->interactable = true;
    engine::GameObject* button = video->gameObject();
    if (engine::GameObject* label = button->FindChild("Text")) {
      if (auto* text = label->GetComponent<engine::Text>()) text->text = ready ? kUnlockLabel : kOkLabel;
      if (auto* rt = label->GetComponent<engine::RectTransform>())
        rt->SetAnchoredPosition({ready ? kLabelOffset : 0.f, 0});
    }
    // The icon is hidden through zero alpha rather than by deactivating its object, so a later
    // SetData with a video ready only has to restore the colour.
    if (engine::GameObject* icon = button->FindChild("Icon"))
      if (auto* image = icon->GetComponent<engine::UiImage>())
        image->color = ready ? engine::Color{1, 1, 1, 1} : engine::Color{1, 1, 1, 0};
  }
  if (!ready) EventLogger::Instance().LogEvent("RewardAdNotAvailable");
}

void PlayVideoUnlockWindow::WatchVideoUnlock() {
  // Without a stored slime there is nothing to unlock, so a tap before SetData just closes the
  // dialog.
  if (!VideoReady() || !slimeData) {
    CloseWindow();
    return;
  }
  // The dialog closes before the video ends: the handler keeps what it needs.
  const SlimeData record = *slimeData;
  // Copied along with the record, as the handler must not reach into the dialog's members later.
  const SlimeDialogRoute keptRoute = route;
  OrvaVideoAdHelper& video = OrvaVideoAdHelper::Instance();
  // Installed before PlayVideo, so that even a finish reported at once finds its handler.
  video.SetVideoDidFinishHandler(
      [record, keptRoute](OrvaMonetizationAdsPlatform platform, const std::string& key, const std::string& id,
                          bool hasReward) { OnPlayVideoFinish(record, keptRoute, platform, key, id, hasReward); });
  video.PlayVideo(kPlacement, kGlobal);
  CloseWindow();
  // Uses constants only, since the dialog may already be destroyed here.
  EventLogger::Instance().LogEvent("StartWatchVideo", std::string("reason"), std::string(kPlacement));
}

void PlayVideoUnlockWindow::CloseWindow() { CloseWith(route); }

void PlayVideoUnlockWindow::CloseWith(const SlimeDialogRoute& route) {
  if (route.close) {
    route.close();
    return;
  }
  // Without a route this closes the top pop-up, whichever it is, so nothing may be opened above
  // the dialog beforehand.
  WindowManagerV2::CloseView(WindowManagerV2::PopUpWindowDistance);
}

void PlayVideoUnlockWindow::OpenUnlockedSlime() {
  if (!slimeData) {
    CloseWindow();
    return;
  }
  // Copies: closing may destroy this dialog.
  OpenUnlocked(SlimeData(*slimeData), SlimeDialogRoute(route));
}

void PlayVideoUnlockWindow::OpenUnlocked(const SlimeData& record, const SlimeDialogRoute& route) {
  // Taken out before closing, so the hand-over does not depend on what the close does to the
  // route.
  std::function<void(const SlimeData&)> ready = route.ready;
  // Must precede the opening below: DownloadUI is a pop-up as well, and closing afterwards would
  // take it down instead of the dialog.
  CloseWith(route);
  if (ready) {
    ready(record);
    return;
  }
  if (record.IsResourceExsited()) {
    LoadFromFile::Instance()->ChangeScene(record);
    return;
  }
  engine::GameObject* view = WindowManagerV2::ShowPopUpView(DownLoadWindow::kViewName);
  // A view that could not be shown and one lacking the component both end as null here and are
  // logged; the slime stays unlocked.
  DownLoadWindow* download = view ? view->GetComponentInChildren<DownLoadWindow>(true) : nullptr;
  if (!download) {
    engine::Log::Error("PlayVideoUnlockWindow: no download window for '" + record.metaId + "'");
    return;
  }
  download->InitWindow(record, nullptr);
}

void PlayVideoUnlockWindow::OnPlayVideoFinish(const SlimeData& record, const SlimeDialogRoute& route,
                                              OrvaMonetizationAdsPlatform, const std::string&, const std::string&,
                                              bool) {
  // Unlocked before opening, so whatever receives the record next deals with a slime that is
  // already unlocked.
  record.UnlockSlime();
  OpenUnlocked(record, route);
  EventLogger::Instance().LogEvent("FinishWatchVideo", std::string("reason"), std::string(kPlacement));
}

// Binds the layout's field names to members. The record and route are left out because code
// supplies them at run time.
void PlayVideoUnlockWindow::Register(engine::ComponentRegistry& registry) {
  registry.Register<PlayVideoUnlockWindow>("PlayVideoUnlockWindow")
      .Field("CloseBtn", &PlayVideoUnlockWindow::CloseBtn)
      .Field("WatchVideoBtn", &PlayVideoUnlockWindow::WatchVideoBtn)
      .Field("titleLabel", &PlayVideoUnlockWindow::titleLabel)
      .Field("previewImage", &PlayVideoUnlockWindow::previewImage)
      .Field("nameLabel", &PlayVideoUnlockWindow::nameLabel);
}
