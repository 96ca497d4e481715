#pragma once
// Small helpers shared by the engine suites: log line checks, vector comparisons and a
// fixture whose engine reads assets from a fresh temporary folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/util/Log.h"
#include "tests/common/EngineTest.h"
#include "tests/common/TempDir.h"

namespace enginetest {

// True when a line at `level` contains `part`.
inline bool Logged(const engine::LogCapture& cap, engine::LogLevel level, std::string_view part) {
  for (const engine::LogLine& l : cap.Lines())
    if (l.level == level && l.text.find(part) != std::string::npos) return true;
  return false;
}

inline ::testing::AssertionResult Near(const engine::Vector3& a, const engine::Vector3& b, float tol = 1e-4f) {
  if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within " << tol
                                       << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

inline ::testing::AssertionResult Near2(const engine::Vector2& a, const engine::Vector2& b, float tol = 1e-3f) {
  if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not within " << tol << " of (" << b.x
                                       << ", " << b.y << ")";
}

// Same rotation: the rotated basis vectors agree (q and -q are equal rotations).
inline ::testing::AssertionResult SameRotation(const engine::Quaternion& a, const engine::Quaternion& b,
                                               float tol = 1e-4f) {
  for (const engine::Vector3& axis : {engine::Vector3(1, 0, 0), engine::Vector3(0, 1, 0), engine::Vector3(0, 0, 1)}) {
    auto r = Near(a * axis, b * axis, tol);
    if (!r) return r;
  }
  return ::testing::AssertionSuccess();
}

// An engine whose assets root is a fresh temporary folder; Write() puts files in it.
class TempAssetsTest : public testing_support::EngineTest {
 protected:
  engine::EngineOptions Options() override {
    engine::EngineOptions o = EngineTest::Options();
    o.assetsRoot = assets_.path();
    return o;
  }
  const std::filesystem::path& assetsRoot() const { return assets_.path(); }
  // Writes `content` to `relativePath` under the assets root, making folders.
  void Write(const std::string& relativePath, std::string_view content) {
    std::filesystem::path p = assets_.path() / relativePath;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(content.data(), std::streamsize(content.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << p;
  }

 private:
  testing_support::TempDir assets_{"slimetoy-assets"};
};

}  // namespace enginetest
