/*
 * Opens the game view for a record and builds the matching play container beside it. ShowFor hands
 * over the record, and Start reads it to set the title, create the container and run the hint. The
 * container is created without a parent, so closing the view does not remove it; this controller
 * owns it and destroys it on the back button or in its own OnDestroy.
 */
#include "shell/GameViewController.h"

#include "content/AssetUtils.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Instantiate.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "play/PlayHooks.h"
#include "play/SlimeContainer.h"
#include "play/StarContainer.h"
#include "shell/WindowManagerV2.h"

std::string GameViewController::ContainerName(const SlimeData& record) {
  switch (record.slimeType) {
    case SlimeModelType::Normal:
      return "SlimeContainer";
    case SlimeModelType::Mixture:
      return "MixContainer";
    default:
      // An empty name tells Start that this type has no container; it then stops after setting the
      // title.
      return "";
  }
}

engine::GameObject* GameViewController::ShowFor(const SlimeData& record) {
  engine::GameObject* view =
      WindowManagerV2::ShowView("GameView", WindowManagerV2::NormalWindowDistance, true, true, true, 0);
  if (!view) {
    engine::Log::Error("GameViewController: the view GameView cannot be shown for " + record.metaId);
    return nullptr;
  }
  if (auto* controller = view->GetComponentInChildren<GameViewController>(true))
    controller->SetModel(record);
  else
    engine::Log::Error("GameViewController: the view GameView has no game view controller");
  return view;
}

void GameViewController::Start() {
  if (engine::Button* back = m_backButton.get()) {
    // The listener holds a Ref and checks it on each click, so a click after the controller is
    // gone does nothing.
    engine::Ref<GameViewController> self(this);
    backListener_ = back->onClick.AddListener([self] {
      if (GameViewController* c = self.get()) c->OnBackButtonClick();
    });
  }
  engine::CanvasGroup* hint = m_hint.get();
  // Hidden up front, so every early return below leaves the view without a hint; it is shown only
  // once a container exists.
  if (hint) hint->gameObject()->SetActive(false);
  if (!m_currentModel) {
    engine::Log::Warning("GameViewController: no slime was handed to the game view");
    return;
  }
  if (engine::Text* title = m_titleText.get()) title->text = m_currentModel->displayName;
  const std::string name = ContainerName(*m_currentModel);
  if (name.empty()) return;
  auto tmpl = AssetUtils::GetGame(name);
  engine::GameObject* container = tmpl ? engine::InstantiateNamed(tmpl, nullptr) : nullptr;
  if (!container) {
    engine::Log::Error("GameViewController: the play template " + name + " cannot be created for " +
                       m_currentModel->metaId);
    return;
  }
  container->SetName(name);
  // A template lacking the expected component is only logged: the container is still kept, and the
  // hint still appears.
  if (m_currentModel->slimeType == SlimeModelType::Mixture) {
    if (auto* star = container->GetComponentInChildren<StarContainer>(true))
      star->SetModel(*m_currentModel);
    else
      engine::Log::Error("GameViewController: the MixContainer template has no StarContainer");
  } else if (auto* slime = container->GetComponentInChildren<SlimeContainer>(true)) {
    slime->SetModel(*m_currentModel);
  } else {
    engine::Log::Error("GameViewController: the SlimeContainer template has no SlimeContainer");
  }
  m_container = container;
  if (hint) {
    hint->gameObject()->SetActive(true);
    hint->alpha = 1;
    // The fade ends after the delay plus the fade time, when the view may already be closed, so
    // the callback checks a Ref instead of using the hint directly.
    engine::Ref<engine::GameObject> hintObject(hint->gameObject());
    engine::Tween::Fade(hint, 0, kHintFadeSeconds).SetDelay(kHintSeconds).OnComplete([hintObject] {
      if (engine::GameObject* o = hintObject.get()) o->SetActive(false);
    });
  }
}

void GameViewController::OnBackButtonClick() {
  // Closing destroys this view; keep what the rest needs first.
  engine::Ref<engine::GameObject> container = m_container;
  // Emptied before the view closes, so that OnDestroy finds nothing and the container is destroyed
  // only once, below.
  m_container.reset();
  WindowManagerV2::CloseView(WindowManagerV2::NormalWindowDistance);
  if (engine::GameObject* c = container.get()) c->world()->Destroy(c);
  // From the close onward only the local Ref and static calls are used, since members may no
  // longer exist.
  PlayHooks::Instance().StartPlay(1);
}

// Covers a view that goes away without the back button, where the container would otherwise stay
// in the world. After a back click m_container is already empty.
void GameViewController::OnDestroy() {
  if (engine::GameObject* c = m_container.get()) c->world()->Destroy(c);
  m_container.reset();
  if (engine::Button* back = m_backButton.get()) back->onClick.RemoveListener(backListener_);
}

void GameViewController::Register(engine::ComponentRegistry& registry) {
  registry.Register<GameViewController>("GameViewController")
      .Field("m_backButton", &GameViewController::m_backButton)
      .Field("m_titleText", &GameViewController::m_titleText)
      .Field("m_hint", &GameViewController::m_hint);
}
