/*
 * Runs the slime being played with: Update samples touches into touchList and FixedUpdate turns
 * them into forces on hitBody. Start and RotateToChangeSlime both take a record from the GameStart
 * catalog and apply it in two steps, material first, then physics and audio. A wheel switch also
 * reports the play time of the slime being left and restarts the clock. SetCurrentPanel reaches
 * the same switch by id instead of index.
 */
#include "play/SlimeController.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "play/AudioSys.h"
#include "play/DesignPanelController.h"
#include "play/GameStart.h"
#include "play/PlayHooks.h"
#include "play/PsoftBody.h"
#include "play/SlimeLook.h"
#include "play/SlimeTouchPipeline.h"
#include "play/SlimeUISystem.h"

namespace {
engine::Ref<SlimeController> g_instance;
}  // namespace

SlimeController* SlimeController::Instance() { return g_instance.get(); }

std::string SlimeController::PlayedSecondsText() const {
  double s = std::chrono::duration<double>(std::chrono::system_clock::now() - startPlayTime).count();
  char buf[64];
  // The shortest form of a double takes at most 24 characters, so the buffer cannot overflow and
  // the error code needs no check.
  auto r = std::to_chars(buf, buf + sizeof buf, s);
  return std::string(buf, r.ptr);
}

void SlimeController::Awake() {
  if (!g_instance) g_instance = this;
  startPlayTime = std::chrono::system_clock::now();
  touchList.clear();
}

void SlimeController::OnDestroy() {
  // Only the shared instance clears the handle, so destroying a second controller leaves the first
  // reachable.
  if (g_instance.get() == this) g_instance.reset();
}

const std::vector<SlimeData>* SlimeController::Catalog() const {
  GameStart* g = GameStart::Instance();
  return g ? &g->dataArray : nullptr;
}

void SlimeController::Start() {
  hitBody = engine::Engine::Get().world().FindObjectOfType<PsoftBody>();
  // Only startIndex is settled here. slimeIndex stays -1, so a first wheel move to this same entry
  // still counts as a switch.
  if (startIndex < 0) startIndex = 0;
  const auto* catalog = Catalog();
  if (!catalog || startIndex >= int(catalog->size())) {
    engine::Log::Error("SlimeController: no catalog entry " + std::to_string(startIndex) + " to start with");
    return;
  }
  const SlimeData record = (*catalog)[startIndex];
  metaId = record.metaId;
  SwitchSlimeMaterial(record);
  SwitchSlimeAudioAndPhysic(record);
  PlayHooks::Instance().StartPlay(0);
}

void SlimeController::Update() { SlimeTouchPipeline::SampleTouches(touchList, true); }

void SlimeController::FixedUpdate() { SlimeTouchPipeline::ApplyForces(touchList, hitBody.get()); }

void SlimeController::SwitchSlimeMaterial(const SlimeData& record) {
  // This slime has its own object: the template goes beside the controller and the normal body is
  // hidden. PutMaterial is not reached, so no completion runs and the open panels stay as they
  // are. If the template fails to load, the normal body stays visible.
  if (record.metaId == "starbox") {
    auto tmpl = engine::Resources::Current().Load<engine::Template>("Prefabs/StarContainer");
    if (!tmpl) {
      engine::Log::Error("SlimeController: no template Prefabs/StarContainer");
      return;
    }
    engine::Instantiate(tmpl, gameObject()->parent());
    if (universeBody) universeBody->SetActive(false);
    return;
  }
  // A leftover star object means the previous slime was the star one. The normal body must be
  // shown and made hitBody again before PutMaterial below uses it.
  if (engine::GameObject* star = engine::GameObject::Find("StarContainer(Clone)")) {
    engine::Engine::Get().world().Destroy(star);
    if (universeBody) {
      universeBody->SetActive(true);
      hitBody = universeBody->GetComponent<PsoftBody>();
    }
  }
  std::string id = record.metaId;
  engine::Ref<SlimeController> self(this);
  // Captures a handle and a copy of the id, because the controller or the record may be gone by
  // the time this runs.
  auto completion = [self, id]() {
    SlimeController* c = self.get();
    if (!c) return;
    SlimeLook::ResetBody(c->hitBody.get());
    c->ShowForePanel(id);
  };
  SlimeLook::PutMaterial(hitBody.get(), record, completion);
}

void SlimeController::SwitchSlimeAudioAndPhysic(const SlimeData& record) {
  SlimeLook::CopyPhysics(hitBody.get(), record);
  // A built-in slime's completion action has already handed the design panel the
  // previous slime's values; show the ones the body uses from now on.
  if (hitBody && record.physics)
    if (auto* panel = engine::Engine::Get().world().FindObjectOfType<DesignPanelController>())
      panel->InitializeParams(SlimeLook::PhysicsOf(hitBody.get()));
  engine::GameObject* self = engine::GameObject::Find(gameObject()->name());
  if (!self) self = gameObject();
  if (auto* audio = self->GetComponent<AudioSys>()) audio->SetAudioFirstName(record);
  if (auto* c = self->GetComponent<SlimeController>()) c->metaId = record.metaId;
}

void SlimeController::RotateToChangeSlime(int index) {
  if (index == slimeIndex) return;
  const auto* catalog = Catalog();
  if (!catalog || index < 0 || index >= int(catalog->size())) {
    engine::Log::Error("SlimeController: no catalog entry " + std::to_string(index));
    return;
  }
  // Before the first switch slimeIndex is -1, so the slime being left is the one Start showed:
  // with startIndex 3, a first move to 5 reports entry 3 as ended.
  int previousIndex = slimeIndex >= 0 ? slimeIndex : (startIndex >= 0 ? startIndex : 0);
  std::string previousId = previousIndex < int(catalog->size()) ? (*catalog)[previousIndex].metaId : "";
  slimeIndex = index;
  const SlimeData next = (*catalog)[index];
  SwitchSlimeMaterial(next);
  SwitchSlimeAudioAndPhysic(next);
  PlayHooks::Instance().StartPlay(1);
  // The elapsed time must be read before startPlayTime is reset below, or the event would report
  // almost zero seconds.
  PlayHooks::Instance().LogEvent("EndPlaySlime", {{"slimeID", previousId}, {"time", PlayedSecondsText()}});
  PlayHooks::Instance().LogEvent("StartPlaySlime", {{"where", "turntable"}, {"slimeID", next.metaId}});
  startPlayTime = std::chrono::system_clock::now();
}

// Writes straight into the live body, with unknown indexes ignored. Values for 4 and 5 must be
// above 0, since the body divides by both.
void SlimeController::ChangeSlimeParam(int index, float value) {
  PsoftBody* b = hitBody.get();
  if (!b) return;
  switch (index) {
    case 0: b->force = value; break;
    case 1: b->forceOffset = value; break;
    case 2: b->springForce = value; break;
    case 3: b->damping = value; break;
    case 4: b->uniformScale = value; break;
    case 5: b->sigma = value; break;
    default: break;
  }
}

std::optional<std::string> SlimeController::ChooseDiffPanels(const std::string& id) {
  if (id == "bubble") return "BubbleHex";
  if (id == "glass") return "WipeGlass";
  return std::nullopt;
}

void SlimeController::ShowForePanel(const std::string& id) {
  SlimeUISystem* ui = SlimeUISystem::Instance();
  // Clearing comes before the name check, so a slime without a panel of its own still closes the
  // previous slime's panel.
  if (ui) ui->ClearScenePanel();
  auto name = ChooseDiffPanels(id);
  if (!name || !ui) return;
  if (engine::GameObject* panel = ui->OperateWindow(*name, true, "DesignUI")) panel->SetSiblingIndex(0);
}

void SlimeController::SetCurrentPanel(const std::string& id) {
  const auto* catalog = Catalog();
  // Starting from slimeIndex makes an unknown id a no-op, as RotateToChangeSlime returns early on
  // the current index. If several entries share the id, the last one wins.
  int index = slimeIndex;
  if (catalog)
    for (int i = 0; i < int(catalog->size()); ++i)
      if ((*catalog)[i].metaId == id) index = i;
  RotateToChangeSlime(index);
}

void SlimeController::SetMetaId(const SlimeData& record) { metaId = record.metaId; }

void SlimeController::Register(engine::ComponentRegistry& registry) {
  registry.Register<SlimeController>("SlimeController")
      .Field("startIndex", &SlimeController::startIndex)
      .Field("universeBody", &SlimeController::universeBody)
      .Field("hitBody", &SlimeController::hitBody);
}
