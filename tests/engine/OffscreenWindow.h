#pragma once
// Opens the platform with an offscreen window for rendering and input tests. Where no
// window can be had the test fails under CI (which always has the offscreen driver)
// and is skipped elsewhere.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/platform/SdlPlatform.h"

namespace enginetest {

inline bool OpenOffscreenWindow(engine::SdlPlatform& platform, int width, int height, std::string& error) {
  engine::PlatformOptions o;
  o.width = width;
  o.height = height;
  o.offscreen = true;
  o.vsync = false;
  return platform.Open(o, error);
}

}  // namespace enginetest

// Use in SetUp or a test body: ends the test when `ok` is false.
#define SLIMETOY_REQUIRE_GRAPHICS(ok, what)                                         \
  do {                                                                              \
    if (!(ok)) {                                                                    \
      if (std::getenv("CI")) FAIL() << "graphics unavailable under CI: " << (what); \
      GTEST_SKIP() << "graphics unavailable: " << (what);                           \
    }                                                                               \
  } while (0)
