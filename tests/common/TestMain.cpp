/*
 * Runs the tests with the console log level set to Error.
 */
#include <gtest/gtest.h>

#include "engine/util/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  return RUN_ALL_TESTS();
}
