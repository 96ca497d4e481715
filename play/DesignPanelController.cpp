/*
 * Copies the values into the ParamController children in the order the search returns them,
 * stopping when either rows or values run out, so extras are left untouched.
 */
#include "play/DesignPanelController.h"

#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "play/ParamController.h"

void DesignPanelController::InitializeParams(const std::array<float, 6>& values) {
  auto rows = gameObject()->GetComponentsInChildren<ParamController>(true);
  for (size_t i = 0; i < rows.size() && i < values.size(); ++i) rows[i]->setParam(values[i]);
}

void DesignPanelController::Register(engine::ComponentRegistry& registry) {
  registry.Register<DesignPanelController>("DesignPanelController");
}
