/*
 * Registers three countdown components under string names.
 */
#include "backend/BackendComponents.h"

#include "backend/CountDownController.h"
#include "backend/CountDownLabel.h"
#include "backend/CountDownUtil.h"
#include "engine/resources/ComponentRegistry.h"

void RegisterBackendComponents(engine::ComponentRegistry& registry) {
  registry.Register<CountDownUtil>("CountDownUtil");
  registry.Register<CountDownController>("CountDownController").Field("TimeFormat", &CountDownController::TimeFormat);
  // Only the fields named here are bound for templates; the end callbacks are not among them, so
  // code has to set those.
  registry.Register<Orva::Utils::CountDownLabel>("CountDownLabel")
      .Field("_cooldownLabel", &Orva::Utils::CountDownLabel::_cooldownLabel)
      .Field("Paused", &Orva::Utils::CountDownLabel::Paused);
}
