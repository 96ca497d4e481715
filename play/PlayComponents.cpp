/*
 * Gathers the registration of the play components behind one call, so the caller needs only a
 * registry and none of the component headers. Each class lists its own fields in its Register, as
 * ParamController does with its slider, text field and index.
 */
#include "play/PlayComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "play/AudioSys.h"
#include "play/DesignPanelController.h"
#include "play/GameStart.h"
#include "play/HexBubble.h"
#include "play/HexCell.h"
#include "play/HexGrid.h"
#include "play/LoopCircleGridsCounterClockwise.h"
#include "play/ParamController.h"
#include "play/PsoftBody.h"
#include "play/SlimeContainer.h"
#include "play/SlimeController.h"
#include "play/SlimeUISystem.h"
#include "play/StarContainer.h"
#include "play/StarSoftBody.h"
#include "play/WipeGlass.h"

// A new play component needs both its include above and its call here.
void RegisterPlayComponents(engine::ComponentRegistry& registry) {
  PsoftBody::Register(registry);
  AudioSys::Register(registry);
  SlimeContainer::Register(registry);
  SlimeController::Register(registry);
  GameStart::Register(registry);
  SlimeUISystem::Register(registry);
  DesignPanelController::Register(registry);
  ParamController::Register(registry);
  LoopCircleGridsCounterClockwise::Register(registry);
  StarSoftBody::Register(registry);
  StarContainer::Register(registry);
  HexCell::Register(registry);
  HexGrid::Register(registry);
  HexBubble::Register(registry);
  WipeGlass::Register(registry);
}
