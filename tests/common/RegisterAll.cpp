/*
 * Gives test engines their components by passing the registry to the product's registration
 * function.
 */
#include "app/RegisterComponents.h"
#include "tests/common/EngineTest.h"

namespace testing_support {

void RegisterAllComponents(engine::Engine& engine) { RegisterAllProductComponents(engine.registry()); }

}  // namespace testing_support
