// Templates: the input is a template's JSON, instantiated with every component the
// app registers, run for a frame and destroyed.
#include <memory>

#include "app/RegisterComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"
#include "engine/util/JsonParse.h"
#include "fuzz/FuzzSupport.h"

namespace {

// One engine serves all inputs of the process, so what an input leaves in the world is still there
// for the next.
std::unique_ptr<engine::Engine> g_engine;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Quiet();
  engine::EngineOptions options;
  options.assetsRoot = SLIMETOY_ASSETS_DIR;
  // Taken once here and not emptied between inputs, unlike in the targets that ask for it on every
  // run.
  options.persistentDataPath = fuzzsupport::FreshFolder();
  g_engine = std::make_unique<engine::Engine>(options);
  // Must precede the first Instantiate, which finds the component types through the registry.
  RegisterAllProductComponents(g_engine->registry());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<nlohmann::json> root = engine::ParseJson(fuzzsupport::Text(data, size));
  if (!root) return 0;
  auto tmpl = std::make_shared<engine::Template>();
  tmpl->path = "Prefabs/Fuzz";
  tmpl->root = std::move(*root);
  engine::GameObject* object = engine::Instantiate(tmpl);
  g_engine->Frame(1.0 / 60);
  if (object) g_engine->world().Destroy(object);
  // A second frame after the destroy, so that leftover work of the object runs within the input
  // that caused it.
  g_engine->Frame(1.0 / 60);
  return 0;
}
