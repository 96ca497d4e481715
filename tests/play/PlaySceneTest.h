#pragma once
// Fixture of the play controller tests: a fresh engine with the "Main" scene loaded,
// the play hooks and the switcher config cache reset around each test, and touches
// fed one frame at a time.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "backend/OrvaConfigCache.h"
#include "backend/OrvaSwitcherConfig.h"
#include "content/JsonDump.h"
#include "engine/core/Singleton.h"
#include "engine/input/Input.h"
#include "play/PlayHooks.h"
#include "tests/common/EngineTest.h"

namespace playtest {

// The vertex under the screen centre on the 51 x 51 slime sheet.
constexpr int kCentre = 25 * 51 + 25;

// A mixture slime as the catalog reader inserts it; a test failure when there is none
// with this id.
inline SlimeData MixtureRecord(const std::string& id) {
  std::vector<SlimeData> list;
  OrvaClient::OrvaSwitcherConfig switches;
  switches.enable_asmr_bubble = false;
  switches.enable_asmr_glass = false;
  switches.enable_slime_starbox = true;
  JsonDump::AddBuiltInEntries(list, switches);
  for (const SlimeData& s : list)
    if (s.metaId == id) return s;
  ADD_FAILURE() << "no mixture slime " << id;
  return {};
}

class PlaySceneTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    PlayHooks::Instance().Reset();
    engine::Singleton<OrvaClient::OrvaConfigCache>::ResetForTesting();
    engine().LoadSceneNow("Main");
  }
  void TearDown() override {
    PlayHooks::Instance().Reset();
    EngineTest::TearDown();
  }

  // One frame with these touches; screen positions from the bottom-left corner.
  void TouchFrame(std::vector<engine::Touch> touches) {
    engine().input().SetTouches(std::move(touches));
    Frame();
  }
  static engine::Touch At(int id, engine::TouchPhase phase, engine::Vector2 pos,
                          engine::Vector2 delta = engine::Vector2(0)) {
    engine::Touch t;
    t.fingerId = id;
    t.phase = phase;
    t.position = pos;
    t.deltaPosition = delta;
    return t;
  }
};

}  // namespace playtest
