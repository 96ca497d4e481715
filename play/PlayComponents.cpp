#include "play/PlayComponents.h"

#include "engine/resources/ComponentRegistry.h"

void RegisterPlayComponents(engine::ComponentRegistry& registry) {}
