/*
 * Runs the play scene's slime choice: it loads the catalog, sets the starting slime, wires the
 * buttons and decides whether a requested switch may go ahead. Positions in dataArray are the
 * common key of the wheel, the controller and this class, so the order must not change after
 * Awake. A switch that cannot happen yet opens a download or video window instead; its ready
 * callback returns through SwitchToReadySlime, which finds the index by metaId and asks again.
 * Callbacks hold a Ref to this object, because they may run after it is gone.
 */
#include "play/GameStart.h"

#include "backend/OrvaConfigCache.h"
#include "content/DownLoadWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "play/LoopCircleGridsCounterClockwise.h"
#include "play/PlayHooks.h"
#include "play/SlimeController.h"
#include "play/SlimeUISystem.h"

namespace {
engine::Ref<GameStart> g_instance;
}  // namespace

GameStart* GameStart::Instance() { return g_instance.get(); }

// The local setting can only turn the switcher on; when it is false or absent the remote
// configuration decides, and without one the switcher is off.
bool GameStart::SwitcherEnabled() {
  if (engine::Engine::Get().settings().GetBool(kSwitcherOverride, false)) return true;
  auto config = OrvaClient::OrvaConfigCache::Instance().RemoteConfig();
  return config && config->switchers_config && config->switchers_config->enable_slime_switcher;
}

void GameStart::Awake() {
  if (!g_instance) g_instance = this;
  using engine::GameObject;
  if (showMoreButton) showMoreButton->SetSiblingIndex(2);
  if (GameObject* back = GameObject::Find("PopBackButton")) back->SetSiblingIndex(2);
  if (HidePanelObj) HidePanelObj->SetActive(false);

  std::string error;
  if (auto catalog = JsonDump().Parse(&error))
    dataArray = std::move(catalog->slime);
  else
    engine::Log::Error("GameStart: the catalog cannot be read: " + error);

  // An empty or unknown id leaves start at 0, and the first match wins when an id occurs twice.
  std::string current = engine::PlayerPrefs::Current().GetString("CurrentMetaId", "");
  int start = 0;
  for (size_t i = 0; i < dataArray.size(); ++i)
    if (dataArray[i].metaId == current) {
      start = int(i);
      break;
    }
  if (SlimeController* controller = Controller()) controller->startIndex = start;

  LoopCircleGridsCounterClockwise* wheel = m_LoopCircleGridsCounterClockwise.get();
  if (SwitcherEnabled()) {
    if (wheel) {
      // The wheel gets its entries here but stays hidden until the show-more button is clicked.
      wheel->bindModel(dataArray, start);
      wheel->gameObject()->SetActive(false);
    }
  } else {
    if (wheel) wheel->gameObject()->SetActive(false);
    if (showMoreButton) showMoreButton->SetActive(false);
  }
  BindButtons();
}

void GameStart::OnDestroy() {
  // A second GameStart never became the instance, so its end must not clear the first one's.
  if (g_instance.get() == this) g_instance.reset();
}

void GameStart::BindButtons() {
  engine::Ref<GameStart> self(this);
  // Missing buttons are skipped. The listener checks the Ref at click time instead of keeping a
  // bare this.
  auto bind = [self](engine::Button* button, void (GameStart::*handler)()) {
    if (!button) return;
    button->onClick.AddListener([self, handler] {
      if (GameStart* g = self.get()) (g->*handler)();
    });
  };
  if (showMoreButton) bind(showMoreButton->GetComponent<engine::Button>(), &GameStart::OnShowMoreButtonClick);
  bind(closeButton.get(), &GameStart::OnCloseButtonClick);
  bind(shareButton.get(), &GameStart::onShareButtonClick);
  if (engine::GameObject* back = engine::GameObject::Find("PopBackButton"))
    bind(back->GetComponent<engine::Button>(), &GameStart::onBackButtonClick);
}

// Looked up afresh on each call, from the most specific source to the widest: the assigned object,
// the shared instance, then a search of the world. May still return null.
SlimeController* GameStart::Controller() const {
  if (gameObj)
    if (auto* c = gameObj->GetComponent<SlimeController>()) return c;
  if (SlimeController* c = SlimeController::Instance()) return c;
  return engine::Engine::Get().world().FindObjectOfType<SlimeController>(true);
}

const SlimeData* GameStart::CurrentSlimeModel() const {
  if (dataArray.empty()) return nullptr;
  const SlimeController* c = Controller();
  // A negative slimeIndex means no slime has been set yet, so the start index stands in:
  // slimeIndex -1 with startIndex 3 gives entry 3. The returned pointer aims into dataArray and
  // lasts only while that is unchanged.
  int i = c ? (c->slimeIndex >= 0 ? c->slimeIndex : c->startIndex) : 0;
  if (i < 0) i = 0;
  if (i >= int(dataArray.size())) return nullptr;
  return &dataArray[i];
}

// True means the caller may switch now. On false nothing has been switched, and a valid index has
// led to a request for a window. The lock is tested before the files, so a locked slime gets the
// video window even if its files are present.
bool GameStart::OnSlimeWillChange(int index) {
  if (index < 0 || index >= int(dataArray.size())) {
    engine::Log::Error("GameStart: no catalog entry " + std::to_string(index) + " to switch to");
    return false;
  }
  const SlimeData record = dataArray[index];
  if (record.IsSlimeUnlocked()) {
    if (record.IsResourceExsited()) return true;
    OpenDownload(record);
    return false;
  }
  OpenVideoUnlock(record);
  return false;
}

void GameStart::OpenDownload(const SlimeData& record) {
  SlimeUISystem* ui = SlimeUISystem::Instance();
  if (!ui) {
    engine::Log::Error("GameStart: no panel opener for the download window of '" + record.metaId + "'");
    return;
  }
  engine::GameObject* window = ui->OperateWindow("DownloadUI", true, "");
  if (!window) return;
  if (auto* download = window->GetComponentInChildren<DownLoadWindow>(true)) {
    // The route goes in before InitWindow, so the window has its callbacks from the start.
    download->route = DialogRoute(window->name());
    download->InitWindow(record, nullptr);
  } else {
    engine::Log::Error("GameStart: the panel DownloadUI has no download window for '" + record.metaId + "'");
  }
}

// Closing captures just the window's name and finds the panel opener when it runs, so it works
// without this object; the ready callback does nothing once this object is gone.
SlimeDialogRoute GameStart::DialogRoute(const std::string& name) {
  engine::Ref<GameStart> self(this);
  SlimeDialogRoute route;
  route.close = [name] {
    if (SlimeUISystem* ui = SlimeUISystem::Instance()) ui->OperateWindow(name, false, "");
  };
  route.ready = [self](const SlimeData& record) {
    if (GameStart* g = self.get()) g->SwitchToReadySlime(record);
  };
  return route;
}

void GameStart::SwitchToReadySlime(const SlimeData& record) {
  int index = -1;
  // The index test in the loop condition stops at the first match.
  for (size_t i = 0; i < dataArray.size() && index < 0; ++i)
    if (dataArray[i].metaId == record.metaId) index = int(i);
  if (index < 0) {
    engine::Log::Warning("GameStart: '" + record.metaId + "' is not in the play scene's catalog");
    return;
  }
  LoopCircleGridsCounterClockwise* wheel = m_LoopCircleGridsCounterClockwise.get();
  if (wheel) {
    // Cells are refreshed before the selection, so they can show the slime's new state even if the
    // wheel then declines.
    wheel->refreashVisibleCells();
    if (wheel->SelectIndex(index)) return;
  }
  // Reached without a wheel or when it did not take the index. The check is repeated, so a slime
  // that is unlocked but not downloaded opens its download window here instead of switching.
  if (!OnSlimeWillChange(index)) return;
  if (SlimeController* controller = Controller()) controller->RotateToChangeSlime(index);
}

bool GameStart::DialogShown() const {
  // A window at scale zero counts as closed although its object exists, so finding it is not
  // enough. The names must match those given to OperateWindow.
  for (const char* name : {"DownloadUI", "PlayVideoUnlock"})
    if (engine::GameObject* w = engine::GameObject::Find(name); w && w->transform()->localScale != engine::Vector3(0))
      return true;
  return false;
}

void GameStart::OpenVideoUnlock(const SlimeData& record) {
  SlimeUISystem* ui = SlimeUISystem::Instance();
  if (!ui) {
    engine::Log::Error("GameStart: no panel opener for the video unlock window of '" + record.metaId + "'");
    return;
  }
  if (engine::GameObject* window = ui->OperateWindow("PlayVideoUnlock", true, ""))
    PlayHooks::Instance().OpenVideoUnlock(window, record, DialogRoute(window->name()));
}

// Null when there is no wheel or no such child; callers then skip that part of the animation.
engine::GameObject* GameStart::WheelPart(const char* name) const {
  LoopCircleGridsCounterClockwise* wheel = m_LoopCircleGridsCounterClockwise.get();
  return wheel ? wheel->gameObject()->FindChild(name) : nullptr;
}

void GameStart::OnShowMoreButtonClick() {
  LoopCircleGridsCounterClockwise* wheel = m_LoopCircleGridsCounterClockwise.get();
  if (wheel) wheel->gameObject()->SetActive(true);
  if (showMoreButton) showMoreButton->SetActive(false);
  if (engine::GameObject* viewport = WheelPart("Viewport")) {
    // A shrink still running from a close would pull against the new scale.
    engine::Tween::Kill(viewport);
    engine::Tween::Scale(viewport, engine::Vector3(1), kWheelFadeSeconds);
  }
  if (engine::GameObject* bg = WheelPart("chooseBg")) {
    // A close still fading out must not hide the wheel afterwards.
    engine::Tween::Kill(bg);
    if (auto* image = bg->GetComponent<engine::UiImage>()) engine::Tween::Fade(image, 1, kWheelFadeSeconds);
  }
  PlayHooks::Instance().LogEvent("ClickMoreSlime", {});
}

void GameStart::OnCloseButtonClick() {
  engine::Ref<GameStart> self(this);
  // Runs when the animation is over, so the Ref, the wheel and the button are all looked up again
  // then.
  auto hide = [self] {
    GameStart* g = self.get();
    if (!g) return;
    if (LoopCircleGridsCounterClockwise* wheel = g->m_LoopCircleGridsCounterClockwise.get())
      wheel->gameObject()->SetActive(false);
    if (g->showMoreButton) g->showMoreButton->SetActive(true);
  };
  if (engine::GameObject* viewport = WheelPart("Viewport")) {
    engine::Tween::Kill(viewport);
    engine::Tween::Scale(viewport, engine::Vector3(kWheelClosedScale), kWheelFadeSeconds);
  }
  engine::GameObject* bg = WheelPart("chooseBg");
  engine::UiImage* image = bg ? bg->GetComponent<engine::UiImage>() : nullptr;
  if (image) {
    engine::Tween::Kill(bg);
    // The wheel stays active while it fades; deactivating it at once would cut the animation off.
    engine::Tween::Fade(image, 0, kWheelFadeSeconds).OnComplete(hide);
  } else {
    // Without a backdrop the wheel still hides when the shrink is over.
    engine::Tween::DelayedCall(gameObject(), kWheelFadeSeconds, hide);
  }
  PlayHooks::Instance().LogEvent("CloseMoreSlime", {});
}

void GameStart::onShareButtonClick() {
  if (textPanel) textPanel->SetActive(!textPanel->activeSelf());
}

void GameStart::onBackButtonClick() {
  // The lines below still read this object and the controller, so they rely on LoadScene leaving
  // the current scene alive until this handler returns.
  engine::Engine::Get().world().LoadScene("Main");
  const SlimeData* current = CurrentSlimeModel();
  // The id is copied, and is empty without a current slime; the time falls back to "0" without a
  // controller. Both events are logged either way.
  std::string id = current ? current->metaId : "";
  SlimeController* controller = Controller();
  std::string time = controller ? controller->PlayedSecondsText() : "0";
  PlayHooks::Instance().LogEvent("ClickQuit", {{"slimeID", id}});
  PlayHooks::Instance().LogEvent("EndPlaySlime", {{"slimeID", id}, {"time", time}});
  PlayHooks::Instance().StartPlay(1);
}

void GameStart::Register(engine::ComponentRegistry& registry) {
  // Any of these fields may be left unset in a scene, which is why the methods test each one
  // before use.
  registry.Register<GameStart>("GameStart")
      .Field("m_LoopCircleGridsCounterClockwise", &GameStart::m_LoopCircleGridsCounterClockwise)
      .Field("showMoreButton", &GameStart::showMoreButton)
      .Field("textPanel", &GameStart::textPanel)
      .Field("gameObj", &GameStart::gameObj)
      .Field("HidePanelObj", &GameStart::HidePanelObj)
      .Field("closeButton", &GameStart::closeButton)
      .Field("shareButton", &GameStart::shareButton);
}
