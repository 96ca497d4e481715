/*
 * Turns held touches into swelling and popping bubbles. Each frame HandleInput collects the
 * pointer positions, asks GetPressObj for the cell under each, and keeps the moment of first
 * contact in TouchObjDic under the cell's name. Past the hold limit Pop swaps the picture and
 * drops the entry, while cells that lost their pointer go through ShrinkBack at the end of the
 * frame. Since the name is the key, cell names must be unique within the sheet.
 */
#include "play/HexBubble.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "play/HexCell.h"
#include "play/HexGrid.h"

void HexBubble::Awake() {
  if (engine::RawImage* bg = bgImg.get()) {
    engine::RectTransform* rt = engine::RectTransform::Of(bg->gameObject());
    engine::Vector2 size = rt->parentRect().size();
    rt->SetSizeWithCurrentAnchors(0, size.x);
    rt->SetSizeWithCurrentAnchors(1, size.y);
  }
  resetBtn = gameObject()->FindChild("Restart");
  gameObject()->SetSiblingIndex(1);
  if (engine::GameObject* restart = resetBtn.get()) restart->transform()->SetAsLastSibling();
}

void HexBubble::Start() {
  if (AudioSys* audio = m_audioPlayer.get()) audio->SetAudioFirstName(m_currentModel);
}

void HexBubble::Update() { HandleInput(); }

void HexBubble::SetModel(const SlimeData& record) { m_currentModel = record; }

engine::GameObject* HexBubble::GetPressObj(engine::Vector2 screen) const {
  engine::UiSystem* ui = engine::UiSystem::TryGet();
  if (!ui) return nullptr;
  // Hits with another name are passed over, so an object lying in front of a bubble does not hide
  // it from the touch.
  for (engine::Graphic* g : ui->RaycastAll(screen))
    if (g->gameObject()->name() == "Img") return g->gameObject()->parent();
  return nullptr;
}

void HexBubble::ShrinkBack(engine::GameObject* cell) {
  // The running swell has to be killed first, or two animations would write the cell's scale at
  // once.
  engine::Tween::Kill(cell);
  engine::Tween::Scale(cell, engine::Vector3(1), kShrinkSeconds);
}

void HexBubble::Pop(engine::GameObject* cell) {
  engine::GameObject* img = cell->FindChild("Img");
  engine::UiImage* image = img ? img->GetComponent<engine::UiImage>() : nullptr;
  HexGrid* grid = cell->GetComponentInParent<HexGrid>();
  if (image && grid) image->sprite = grid->RandomImage(false);
  ShrinkBack(cell);
  // Dropping the entry invalidates the iterator HandleInput holds for this cell, so it must not be
  // used after Pop returns.
  TouchObjDic.erase(cell->name());
  AudioSys* audio = AudioSys::Instance();
  if (!audio) audio = m_audioPlayer.get();
  if (audio) audio->palyAus();
}

void HexBubble::HandleInput() {
  const std::vector<engine::Touch>& touches = engine::Input::touches();
  std::vector<engine::Vector2> pointers;
  // A finger in its last frame (lifted or cancelled) still counts: a bubble held long
  // enough pops as the finger leaves it.
  for (const engine::Touch& t : touches) pointers.push_back(t.position);
  bool mouse = engine::Input::GetMouseButton(0);
  if (touches.empty() && mouse) pointers.push_back(engine::Input::mousePosition());

  if (touches.empty() && !mouse) {
    for (auto& [name, held] : TouchObjDic)
      if (engine::GameObject* cell = held.obj.get()) ShrinkBack(cell);
    TouchObjDic.clear();
    return;
  }

  const double now = engine::Engine::Get().time().time;
  TouchNames.clear();
  for (engine::Vector2 position : pointers) {
    engine::GameObject* cell = GetPressObj(position);
    if (!cell) continue;
    const std::string& name = cell->name();
    TouchNames.push_back(name);
    auto it = TouchObjDic.find(name);
    // An existing entry keeps its start time, so the hold counts from first contact even when a
    // second finger joins. With contact at 10.0 s, a frame at 10.5 s only swells the bubble and
    // one at 10.75 s pops it.
    if (it == TouchObjDic.end()) it = TouchObjDic.emplace(name, ObjTime{cell, now}).first;
    engine::GameObject* img = cell->FindChild("Img");
    bool intact = !HexCell::IsPoppedPicture(img ? img->GetComponent<engine::UiImage>() : nullptr);
    // A popped bubble neither swells nor pops again, but its name is already in TouchNames, so the
    // sweep below still treats it as held.
    if (!intact) continue;
    engine::Tween::Scale(cell, engine::Vector3(kSwellScale), kSwellSeconds);
    if (now - it->second.startTime > kPopSeconds) Pop(cell);
  }

  // Sweeps out cells without a pointer this frame. erase returns the next entry, so the iterator
  // is advanced by hand only for entries that stay.
  for (auto it = TouchObjDic.begin(); it != TouchObjDic.end();) {
    if (std::find(TouchNames.begin(), TouchNames.end(), it->first) != TouchNames.end()) {
      ++it;
      continue;
    }
    if (engine::GameObject* cell = it->second.obj.get()) ShrinkBack(cell);
    it = TouchObjDic.erase(it);
  }
}

void HexBubble::Register(engine::ComponentRegistry& registry) {
  registry.Register<HexBubble>("HexBubble")
      .Field("m_audioPlayer", &HexBubble::m_audioPlayer)
      .Field("bgImg", &HexBubble::bgImg);
}
