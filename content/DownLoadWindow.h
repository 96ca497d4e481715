#pragma once
// The download pop-up "DownloadUI": fetches the resource package of one slime whose
// resources are not on the device, shows the progress, stores the package as
// "<persistent data>/<metaId>" and then opens the slime (LoadFromFile::ChangeScene).
// The download starts only when the start button is pressed.
//
// The component sits on the view's root and finds its parts there when it wakes up:
//   bgImage/begin                      start panel; its Button starts the download
//   bgImage/progress                   progress panel with the Slider (0..1)
//   bgImage/progress/before            filled part of the bar (the slider's fill)
//   bgImage/progress/progressTime      progress text ("33%")
//   bgImage/downPic                    the slime's picture
//   bgImage/fail                       failure panel; its Button retries
//   bgImage/close                      close button
//   bgImage/title                      (optional) heading: the slime's displayName
//
// States: ready (after InitWindow) -> downloading (start) -> success: the pop-up closes
// itself after 0.3 s and the play screen opens; failure (no answer, a time-out after
// 60 s, a status other than 200-299 or 304, an empty body, a body over the client's
// size limit, a body that is no package archive, an id that is not a safe file name,
// or a package that cannot be stored): the failed state, the event
// "LoadPictureFailure" with "slimeID" and no package file -> retry -> downloading.
// Closing the window does not cancel a download: a successful body is still stored,
// but nothing is shown, logged or opened for it.
//
// Closing the top pop-up belongs to the shell's window manager: it installs
// `closePopUp`; without it the window destroys its own view. A window opened by a scene
// as one of its own panels closes and opens the slime through its `route` instead.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "content/JsonDump.h"
#include "content/SlimeDialogRoute.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/resources/Texture2D.h"

namespace engine {
class Slider;
class Text;
class UiImage;
}  // namespace engine

class DownLoadWindow : public engine::Component {
 public:
  enum class State { Ready, Downloading, Failed };

  // The record being downloaded; none until InitWindow.
  std::optional<SlimeData> slimeData;
  // Set once the user has closed the window.
  bool isShutDown = false;
  // The picture shown before any failure, restored on retry.
  std::shared_ptr<engine::Sprite> succSprite;

  // Closes the top view at the pop-up distance. Installed by the shell.
  static inline std::function<void()> closePopUp;
  // Set by a scene that hosts the window as its own panel: `close` replaces closing the
  // top pop-up, `ready` replaces opening the play screen after a stored download.
  SlimeDialogRoute route;

  static constexpr const char* kViewName = "DownloadUI";
  static constexpr double kTimeoutSeconds = 60;
  static constexpr float kCloseDelaySeconds = 0.3f;
  static constexpr const char* kFailedSprite = "UI/img_emojifailed";

  void Awake() override;

  // Prepares the window for one slime: the ready state and its picture (`spt`, else
  // the built-in "preview/<metaId>", else the preview from its previewURL through
  // AsyncImageDownload, else "UI/placeholder"). A null record closes the pop-up.
  void InitWindow(const SlimeData& sd, std::shared_ptr<engine::Sprite> spt);
  void InitWindow(const SlimeData* sd, std::shared_ptr<engine::Sprite> spt);
  // Start button: the downloading state at 0%, then one GET of resourceURL.
  void OnBeginClick();
  // Retry button: the downloading state with the picture from before the failure, then
  // OnBeginClick.
  void OnRetryClick();
  // Close button: marks the window closed and closes the pop-up.
  void OnCompleteClick();
  // Progress readout (bytes so far, expected total; no readout without a total): the
  // slider at downloaded / total and the text floor(downloaded / total * 100) + "%".
  void OnDownloadProgress(int64_t downloaded, int64_t total);

  State state() const { return state_; }
  // A download of this window is in flight.
  bool downloading() const { return downloading_; }

 private:
  void FindParts();
  void ShowState(State state);
  void Fail();
  void ClosePopUp();
  static engine::Task Download(engine::Ref<DownLoadWindow> self, SlimeData data);

  engine::Ref<engine::GameObject> begin_, progress_, fail_;
  engine::Ref<engine::Slider> slider_;
  engine::Ref<engine::UiImage> downPic_, before_;
  engine::Ref<engine::Text> progressTime_, title_;
  State state_ = State::Ready;
  bool downloading_ = false;
};
