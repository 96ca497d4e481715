#include "content/ContentComponents.h"

#include "content/AssetUtils.h"
#include "engine/resources/ComponentRegistry.h"

void RegisterContentComponents(engine::ComponentRegistry& registry) { registry.Register<AssetUtils>("AssetUtils"); }
