/*
 * Runs a dialog that downloads one slime's package and then hands the slime on to be opened. The
 * window moves between ready, downloading and failed, and button presses drive those moves. The
 * download is a coroutine run by the engine's task list with its own copy of the record, so it can
 * outlive the window and looks the window up again after each wait. InitWindow must supply a
 * record before the start button does anything. Two flags tie the sides together: downloading_
 * blocks a second download, and isShutDown tells a running one to finish without touching the
 * window.
 */
#include "content/DownLoadWindow.h"

#include <algorithm>

#include "analytics/EventLogger.h"
#include "content/AsyncImageDownload.h"
#include "content/LoadFromFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/HttpClient.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "engine/util/ZipPackage.h"

namespace fs = std::filesystem;

namespace {

engine::GameObject* Part(engine::GameObject* root, const char* path) {
  engine::GameObject* part = root->FindChild(path);
  if (!part) engine::Log::Error("DownLoadWindow: the view has no " + std::string(path));
  return part;
}

// A missing object is logged by Part and a missing component here, so one problem gives one
// message. Either way the result is null, which is why later uses of these parts test them first.
template <class T>
T* PartComponent(engine::GameObject* root, const char* path) {
  engine::GameObject* part = Part(root, path);
  if (!part) return nullptr;
  T* c = part->GetComponent<T>();
  if (!c) engine::Log::Error("DownLoadWindow: " + std::string(path) + " has no " + engine::ShortTypeName(typeid(T)));
  return c;
}

// Accepts the null that Part returns for a missing object, so callers need only one test.
engine::Button* ButtonIn(engine::GameObject* part) { return part ? part->GetComponentInChildren<engine::Button>(true) : nullptr; }

// The body opens as a package archive (its entries are checked when they are read).
bool IsPackage(const std::string& body, const std::string& id, std::string* why) {
  engine::ZipOpenResult opened = engine::ZipPackage::OpenBytes(body, id);
  if (!opened) *why = opened.error;
  return bool(opened);
}

// Does nothing when the id gives no path. Removing a file that isn't there sets no error code, so
// a failure before anything was stored logs no warning here.
void RemovePackage(const SlimeData& data) {
  std::optional<fs::path> path = data.ResourcePath();
  if (!path) return;
  std::error_code ec;
  fs::remove(*path, ec);
  if (ec) engine::Log::Warning("cannot remove " + path->string() + ": " + ec.message());
}

}  // namespace

void DownLoadWindow::Awake() { FindParts(); }

void DownLoadWindow::FindParts() {
  engine::GameObject* root = gameObject();
  begin_ = Part(root, "bgImage/begin");
  progress_ = Part(root, "bgImage/progress");
  fail_ = Part(root, "bgImage/fail");
  slider_ = PartComponent<engine::Slider>(root, "bgImage/progress");
  downPic_ = PartComponent<engine::UiImage>(root, "bgImage/downPic");
  before_ = PartComponent<engine::UiImage>(root, "bgImage/progress/before");
  progressTime_ = PartComponent<engine::Text>(root, "bgImage/progress/progressTime");
  // Looked up without Part, so a view that has no title is accepted silently.
  if (engine::GameObject* title = root->FindChild("bgImage/title")) title_ = title->GetComponent<engine::Text>();
  if (engine::Slider* slider = slider_.get()) {
    // A slider that comes without a fill uses the "before" picture as its bar.
    if (!slider->fillRect && before_) slider->fillRect = engine::RectTransform::Of(before_->gameObject());
    slider->minValue = 0;
    slider->maxValue = 1;
  }

  // The listeners hold a Ref instead of `this`, and each click checks that the window still
  // exists.
  engine::Ref<DownLoadWindow> self(this);
  if (engine::Button* b = ButtonIn(begin_.get()))
    b->onClick.AddListener([self] {
      if (DownLoadWindow* w = self.get()) w->OnBeginClick();
    });
  if (engine::Button* b = ButtonIn(fail_.get()))
    b->onClick.AddListener([self] {
      if (DownLoadWindow* w = self.get()) w->OnRetryClick();
    });
  if (engine::Button* b = ButtonIn(Part(root, "bgImage/close")))
    b->onClick.AddListener([self] {
      if (DownLoadWindow* w = self.get()) w->OnCompleteClick();
    });
}

void DownLoadWindow::ShowState(State state) {
  state_ = state;
  if (auto* o = begin_.get()) o->SetActive(state == State::Ready);
  if (auto* o = progress_.get()) o->SetActive(state == State::Downloading);
  if (auto* o = fail_.get()) o->SetActive(state == State::Failed);
  if (engine::Text* text = progressTime_.get()) {
    text->gameObject()->SetActive(state != State::Ready);
    if (state == State::Downloading) text->transform()->SetAsLastSibling();
  }
}

void DownLoadWindow::InitWindow(const SlimeData& sd, std::shared_ptr<engine::Sprite> spt) {
  InitWindow(&sd, std::move(spt));
}

// A null record closes the window. Otherwise the picture is the first available of: the given
// sprite, a built-in preview named by metaId, the preview URL through the picture cache, the
// placeholder.
void DownLoadWindow::InitWindow(const SlimeData* sd, std::shared_ptr<engine::Sprite> spt) {
  if (!sd) {
    ClosePopUp();
    return;
  }
  engine::UiImage* picture = downPic_.get();
  if (picture) picture->sprite = spt;
  ShowState(State::Ready);
  // A window that was closed and is now shown again must clear this, or its next download would
  // end without reporting progress or a result.
  isShutDown = false;
  slimeData = *sd;
  if (engine::Text* title = title_.get(); title && !sd->displayName.empty()) title->text = sd->displayName;
  if (!spt && picture) {
    const std::string builtIn = "preview/" + sd->metaId;
    if (engine::Engine::Get().resources().FindFile(builtIn, ".png"))
      picture->sprite = engine::UiImage::LoadSprite(builtIn);
    else if (sd->previewURL)
      AsyncImageDownload::Instance()->SetAsyncImage(*sd->previewURL, picture);
    else
      picture->sprite = engine::UiImage::LoadSprite(AsyncImageDownload::kPlaceholderSprite);
  }
  // Kept because Fail overwrites the picture; OnRetryClick puts this one back.
  succSprite = picture ? picture->sprite : spt;
}

void DownLoadWindow::OnBeginClick() {
  if (!slimeData) {
    engine::Log::Warning("DownLoadWindow: start pressed before InitWindow");
    return;
  }
  if (downloading_) return;
  ShowState(State::Downloading);
  if (engine::Slider* slider = slider_.get()) slider->SetValue(0, false);
  if (engine::Text* text = progressTime_.get()) text->text = "0%";
  downloading_ = true;
  // Not a task of this window: closing the window must not end the download.
  engine::Engine::Get().tasks().Start(Download(engine::Ref<DownLoadWindow>(this), *slimeData), nullptr);
}

void DownLoadWindow::OnRetryClick() {
  ShowState(State::Downloading);
  if (auto* o = fail_.get()) o->SetActive(false);
  if (engine::UiImage* picture = downPic_.get()) picture->sprite = succSprite;
  OnBeginClick();
}

// Closing doesn't cancel a running download: the package is still stored, but the slime isn't
// opened afterwards.
void DownLoadWindow::OnCompleteClick() {
  isShutDown = true;
  ClosePopUp();
}

// With 300 of 1200 bytes the slider goes to 0.25 and the text to "25%". An unknown or zero total
// leaves both as they were, which also avoids dividing by zero. Clamping keeps the display within
// 0 to 100%.
void DownLoadWindow::OnDownloadProgress(int64_t downloaded, int64_t total) {
  if (total <= 0) return;
  downloaded = std::clamp<int64_t>(downloaded, 0, total);
  if (engine::Slider* slider = slider_.get()) slider->SetValue(float(double(downloaded) / double(total)), false);
  if (engine::Text* text = progressTime_.get()) text->text = std::to_string(downloaded * 100 / total) + "%";
}

// Also deletes a copy stored by an earlier download, so after a failure shown here the slime has
// no package on disk unless the removal itself fails.
void DownLoadWindow::Fail() {
  if (slimeData) {
    RemovePackage(*slimeData);
    EventLogger::Instance().LogEvent("LoadPictureFailure", "slimeID", slimeData->metaId);
  }
  ShowState(State::Failed);
  if (engine::UiImage* picture = downPic_.get()) picture->sprite = engine::UiImage::LoadSprite(kFailedSprite);
}

// The route's close handler wins over closePopUp, and the view is destroyed directly only when
// neither is set.
void DownLoadWindow::ClosePopUp() {
  if (route.close) {
    route.close();
    return;
  }
  if (closePopUp) {
    closePopUp();
    return;
  }
  engine::Log::Warning("DownLoadWindow: no window manager is installed; destroying the view");
  engine::Engine::Get().world().Destroy(gameObject());
}

// Both parameters are taken by value because the coroutine's frame must keep them across its
// waits, when the window may already be gone.
engine::Task DownLoadWindow::Download(engine::Ref<DownLoadWindow> self, SlimeData data) {
  engine::HttpResponse response;
  engine::HttpClient* client = engine::HttpClient::Current();
  if (!client) {
    // Problems found before any request are written into the response, so they reach the same
    // check and log as a failed fetch.
    response.error = "no HTTP client is installed";
  } else if (!data.resourceURL) {
    response.error = "the record has no resourceURL";
  } else {
    engine::HttpRequest request;
    request.url = *data.resourceURL;
    request.timeoutSeconds = kTimeoutSeconds;
    response = co_await client->Fetch(std::move(request), [self](int64_t downloaded, int64_t total) {
      if (DownLoadWindow* w = self.get(); w && !w->isShutDown) w->OnDownloadProgress(downloaded, total);
    });
  }

  bool stored = false;
  if (LoadFromFile::IsUsableAnswer(response)) {
    std::optional<fs::path> path = data.ResourcePath();
    std::string why;
    if (!path) {
      engine::Log::Error("refusing to store a package for the unusable id \"" + data.metaId + "\"");
    } else if (!IsPackage(response.body, data.metaId, &why)) {
      // Stored, it would only make the slime look downloaded while it never opens.
      engine::Log::Warning("download of " + data.metaId + " is not a usable package: " + why);
    } else if (engine::WriteFileAtomic(*path, response.body, &why)) {
      // The rename replaced any earlier copy; only a killed writer's temporaries remain.
      engine::RemoveStaleAtomicTemps(*path);
      stored = true;
    } else {
      engine::Log::Error("cannot store the package " + path->string() + ": " + why);
    }
  } else {
    engine::Log::Warning("download of " + data.metaId + " failed: " + response.Describe());
  }

  DownLoadWindow* window = self.get();
  // Cleared before the early exit below, since a window closed during the download and shown again
  // would otherwise ignore its start button.
  if (window) window->downloading_ = false;
  if (!window || window->isShutDown) co_return;
  if (!stored) {
    window->Fail();
    co_return;
  }
  co_await engine::WaitForSeconds{kCloseDelaySeconds};
  // The window can be closed or destroyed during the delay, so the earlier pointer can't be
  // reused.
  window = self.get();
  if (!window || window->isShutDown) co_return;
  // The route may be replaced while it runs (the host reuses its panel).
  std::function<void(const SlimeData&)> ready = window->route.ready;
  // Closing may destroy the window, so the code after this uses only the local handler and record.
  window->ClosePopUp();
  if (ready)
    ready(data);
  else
    LoadFromFile::Instance()->ChangeScene(data);
}
