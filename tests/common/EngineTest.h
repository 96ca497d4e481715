#pragma once
// Test fixture with a fresh engine: built-in assets from the source tree, a fresh
// temporary persistent data folder, the 750 x 1334 screen, every component type
// registered. Step frames with Frame()/RunFor() using exact times.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "tests/common/TempDir.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  engine::Engine& engine() { return *engine_; }
  const std::filesystem::path& dataDir() const { return dataDir_->path(); }
  // Replaces the engine (same data folder), e.g. to check what survives a restart.
  void RestartEngine();
  // One frame of 1/60 s.
  void Frame() { engine_->Frame(1.0 / 60.0); }

  virtual engine::EngineOptions Options();

 private:
  std::unique_ptr<TempDir> dataDir_;
  std::unique_ptr<engine::Engine> engine_;
};

// Registers every component of every library with the engine's registry.
void RegisterAllComponents(engine::Engine& engine);

}  // namespace testing_support
