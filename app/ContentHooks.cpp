/*
 * Joins the play scene, the content downloader and the shell at run time by handing them the
 * objects and functions they call in each other. Two adapters forward the play scene's calls: one
 * to the current LoadFromFile, the other to the unlock dialog inside a given panel. PlayHooks
 * receives plain pointers to them, so both are static objects that outlive an engine; uninstalling
 * sets those pointers to null. The dump section reads the caches and the scene each time it is
 * called.
 */
#include "app/ContentHooks.h"

#include <nlohmann/json.hpp>

#include "app/AutomationRunner.h"
#include "content/DownLoadWindow.h"
#include "content/LoadFromFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Material.h"
#include "engine/resources/Texture2D.h"
#include "engine/util/Log.h"
#include "play/PlayHooks.h"
#include "shell/GameViewController.h"
#include "shell/PlayVideoUnlockWindow.h"
#include "shell/WindowManagerV2.h"

namespace {

using nlohmann::ordered_json;

class DownloadedContent : public ISlimeMaterialSource, public ISlimeClipLoader {
 public:
  void SetMat(engine::GameObject* slime, const std::string& metaId, std::function<void()> done) override {
    LoadFromFile::Instance()->SetMat(slime, metaId, std::move(done));
  }
  std::shared_ptr<engine::AudioClip> GetAC(const std::string& fullName) override {
    return LoadFromFile::Instance()->GetAC(fullName);
  }
  void SetAudio(engine::AudioSource* source, const std::string& fullName, const std::string& baseName,
                std::function<void()> done) override {
    LoadFromFile::Instance()->SetAudio(source, fullName, baseName, std::move(done));
  }
};

DownloadedContent& Content() {
  static DownloadedContent content;
  return content;
}

// The play scene's wheel opens the shell's unlock dialog through its own panel opener.
class WheelVideoUnlock : public IVideoUnlockOpener {
 public:
  void OpenVideoUnlock(engine::GameObject* window, const SlimeData& record, SlimeDialogRoute route) override {
    // The route is in place before SetData runs, so anything SetData sets off finds the route of
    // this opening. Without a dialog in the panel the request ends in a log entry and the route is
    // dropped.
    if (auto* dialog = window->GetComponentInChildren<PlayVideoUnlockWindow>(true)) {
      dialog->route = std::move(route);
      dialog->SetData(record);
    } else
      engine::Log::Error("the panel " + window->name() + " has no video unlock dialog for " + record.metaId);
  }
};

WheelVideoUnlock& VideoUnlock() {
  static WheelVideoUnlock opener;
  return opener;
}

ordered_json Describe(const engine::Material* material) {
  // A missing material becomes JSON null, while a material without a main texture just lacks the
  // mainTexture key.
  if (!material) return nullptr;
  ordered_json m = {{"name", material->name}, {"shader", material->shader}};
  if (auto texture = material->GetTexture("_MainTex"))
    m["mainTexture"] = {texture->width(), texture->height()};
  return m;
}

ordered_json DownloadsSection() {
  ordered_json out;
  ordered_json materials = ordered_json::object();
  // MatDic is static, so it is read without an instance. Only the first material of each array is
  // described; an empty array gives null.
  for (const auto& [id, array] : LoadFromFile::MatDic)
    materials[id] = Describe(array.empty() ? nullptr : array.front().get());
  out["materials"] = materials;
  ordered_json clips = ordered_json::array();
  // Checked first so that a dump taken without a downloader lists no clips instead of calling
  // Instance().
  if (LoadFromFile::HasInstance())
    for (const auto& [name, clip] : LoadFromFile::Instance()->audioDic) clips.push_back(name);
  out["clips"] = clips;
  ordered_json renderers = ordered_json::array();
  if (engine::Engine* e = engine::Engine::TryGet())
    for (engine::MeshRenderer* r : e->world().FindObjectsOfType<engine::MeshRenderer>())
      renderers.push_back({{"path", r->gameObject()->path()}, {"material", Describe(r->sharedMaterial().get())}});
  out["renderers"] = renderers;
  return out;
}

}  // namespace

void InstallContentHooks() {
  PlayHooks::Instance().SetMaterialSource(&Content());
  PlayHooks::Instance().SetClipLoader(&Content());
  PlayHooks::Instance().SetVideoUnlockOpener(&VideoUnlock());
  DownLoadWindow::closePopUp = [] { WindowManagerV2::CloseView(WindowManagerV2::PopUpWindowDistance); };
  // An opener that is already set takes precedence over this default.
  if (!LoadFromFile::openPlayScreen)
    LoadFromFile::openPlayScreen = [](const SlimeData& record) { GameViewController::ShowFor(record); };
  AutomationRunner::AddDumpSection("downloads", DownloadsSection);
}

// openPlayScreen and the dump section are not undone here.
void UninstallContentHooks() {
  PlayHooks::Instance().SetMaterialSource(nullptr);
  PlayHooks::Instance().SetClipLoader(nullptr);
  PlayHooks::Instance().SetVideoUnlockOpener(nullptr);
  DownLoadWindow::closePopUp = nullptr;
}
