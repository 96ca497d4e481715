/*
 * Builds an engine over a temporary data folder and can replace the engine while keeping the
 * folder.
 */
#include "tests/common/EngineTest.h"

namespace testing_support {

engine::EngineOptions EngineTest::Options() {
  engine::EngineOptions o;
  o.assetsRoot = SLIMETOY_ASSETS_DIR;
  o.persistentDataPath = dataDir_->path();
  return o;
}

void EngineTest::SetUp() {
  // Options() reads this folder's path, so it comes first.
  dataDir_ = std::make_unique<TempDir>();
  engine_ = std::make_unique<engine::Engine>(Options());
  RegisterAllComponents(*engine_);
}

void EngineTest::TearDown() {
  // The engine goes while its folder still exists.
  engine_.reset();
  dataDir_.reset();
}

void EngineTest::RestartEngine() {
  engine_.reset();
  engine_ = std::make_unique<engine::Engine>(Options());
  RegisterAllComponents(*engine_);
}

}  // namespace testing_support
