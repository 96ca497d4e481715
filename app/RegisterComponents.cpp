#include "app/RegisterComponents.h"

#include "play/PlayComponents.h"

void RegisterAllProductComponents(engine::ComponentRegistry& registry) { RegisterPlayComponents(registry); }
