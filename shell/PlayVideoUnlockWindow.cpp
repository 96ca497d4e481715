#include "shell/PlayVideoUnlockWindow.h"

#include "analytics/EventLogger.h"
#include "content/DownLoadWindow.h"
#include "content/LoadFromFile.h"
#include "engine/util/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "shell/PopulateGrid.h"
#include "shell/WindowManagerV2.h"

void PlayVideoUnlockWindow::Init() {
  engine::Ref<PlayVideoUnlockWindow> self(this);
  if (engine::Button* close = CloseBtn.get())
    close->onClick.AddListener([self] {
      if (PlayVideoUnlockWindow* w = self.get()) w->CloseWindow();
    });
}

void PlayVideoUnlockWindow::SetData(const SlimeData& record) {
  slimeData = record;
  if (engine::Text* title = titleLabel.get())
    title->text = "Unlock " + (record.displayName.empty() ? record.metaId : record.displayName);
  PopulateGrid::SetPreview(previewImage.get(), record);
  if (engine::Button* video = WatchVideoBtn.get()) {
    video->interactable = false;
    engine::GameObject* button = video->gameObject();
    if (engine::GameObject* label = button->FindChild("Text")) {
      if (auto* text = label->GetComponent<engine::Text>()) text->text = kNoVideoText;
      if (auto* rt = label->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({0, 0});
    }
    if (engine::GameObject* icon = button->FindChild("Icon"))
      if (auto* image = icon->GetComponent<engine::UiImage>()) image->color = engine::Color{1, 1, 1, 0};
  }
  EventLogger::Instance().LogEvent("RewardAdNotAvailable");
}

void PlayVideoUnlockWindow::CloseWindow() {
  if (route.close) {
    route.close();
    return;
  }
  WindowManagerV2::CloseView(WindowManagerV2::PopUpWindowDistance);
}

void PlayVideoUnlockWindow::OpenUnlockedSlime() {
  if (!slimeData) {
    CloseWindow();
    return;
  }
  // Copies: closing may destroy this dialog.
  const SlimeData record = *slimeData;
  std::function<void(const SlimeData&)> ready = route.ready;
  CloseWindow();
  if (ready) {
    ready(record);
    return;
  }
  if (record.IsResourceExsited()) {
    LoadFromFile::Instance()->ChangeScene(record);
    return;
  }
  engine::GameObject* view = WindowManagerV2::ShowPopUpView(DownLoadWindow::kViewName);
  DownLoadWindow* download = view ? view->GetComponentInChildren<DownLoadWindow>(true) : nullptr;
  if (!download) {
    engine::Log::Error("PlayVideoUnlockWindow: no download window for '" + record.metaId + "'");
    return;
  }
  download->InitWindow(record, nullptr);
}

void PlayVideoUnlockWindow::Register(engine::ComponentRegistry& registry) {
  registry.Register<PlayVideoUnlockWindow>("PlayVideoUnlockWindow")
      .Field("CloseBtn", &PlayVideoUnlockWindow::CloseBtn)
      .Field("WatchVideoBtn", &PlayVideoUnlockWindow::WatchVideoBtn)
      .Field("titleLabel", &PlayVideoUnlockWindow::titleLabel)
      .Field("previewImage", &PlayVideoUnlockWindow::previewImage);
}
