#include "play/GameStart.h"

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/util/Log.h"
#include "play/SlimeController.h"

namespace {
engine::Ref<GameStart> g_instance;
}

GameStart* GameStart::Instance() { return g_instance.get(); }

void GameStart::Awake() {
  if (!g_instance) g_instance = this;
  std::string error;
  auto catalog = JsonDump().Parse(&error);
  if (!catalog) {
    engine::Log::Error("GameStart: the catalog cannot be read: " + error);
    return;
  }
  dataArray = std::move(catalog->slime);
  std::string current = engine::PlayerPrefs::Current().GetString("CurrentMetaId", "");
  int start = 0;
  for (size_t i = 0; i < dataArray.size(); ++i)
    if (dataArray[i].metaId == current) {
      start = int(i);
      break;
    }
  SlimeController* controller = gameObj ? gameObj->GetComponent<SlimeController>() : nullptr;
  if (!controller) controller = engine::Engine::Get().world().FindObjectOfType<SlimeController>(true);
  if (controller) controller->startIndex = start;
}

void GameStart::OnDestroy() {
  if (g_instance.get() == this) g_instance.reset();
}

const SlimeData* GameStart::CurrentSlimeModel() const {
  if (dataArray.empty()) return nullptr;
  auto* c = engine::Engine::Get().world().FindObjectOfType<SlimeController>(true);
  int i = c ? (c->slimeIndex >= 0 ? c->slimeIndex : c->startIndex) : 0;
  if (i < 0) i = 0;
  if (i >= int(dataArray.size())) return nullptr;
  return &dataArray[i];
}

void GameStart::Register(engine::ComponentRegistry& registry) {
  registry.Register<GameStart>("GameStart").Field("gameObj", &GameStart::gameObj);
}
