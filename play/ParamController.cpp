#include "play/ParamController.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/resources/ComponentRegistry.h"
#include "play/SlimeController.h"

namespace {
// General number format: shortest text that reads back to the same float.
std::string NumberText(float v) {
  char buf[32];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, double(v));
    float back = 0;
    if (std::sscanf(buf, "%f", &back) == 1 && back == v) break;
  }
  return buf;
}
}  // namespace

void ParamController::setParam(float v) {
  text = NumberText(v);
  value = v;
}

void ParamController::updateValue(float v) {
  value = v;
  text = NumberText(v);
  syncValueToPanel();
}

void ParamController::syncValueToPanel() {
  if (auto* c = engine::Engine::Get().world().FindObjectOfType<SlimeController>()) c->ChangeSlimeParam(paramIndex, value);
}

void ParamController::Register(engine::ComponentRegistry& registry) {
  registry.Register<ParamController>("ParamController").Field("paramIndex", &ParamController::paramIndex);
}
