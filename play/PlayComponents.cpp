#include "play/PlayComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "play/AudioSys.h"
#include "play/DesignPanelController.h"
#include "play/GameStart.h"
#include "play/ParamController.h"
#include "play/PsoftBody.h"
#include "play/SlimeContainer.h"
#include "play/SlimeController.h"
#include "play/SlimeUISystem.h"
#include "play/StarContainer.h"
#include "play/StarSoftBody.h"

void RegisterPlayComponents(engine::ComponentRegistry& registry) {
  PsoftBody::Register(registry);
  AudioSys::Register(registry);
  SlimeContainer::Register(registry);
  SlimeController::Register(registry);
  GameStart::Register(registry);
  SlimeUISystem::Register(registry);
  DesignPanelController::Register(registry);
  ParamController::Register(registry);
  StarSoftBody::Register(registry);
  StarContainer::Register(registry);
}
