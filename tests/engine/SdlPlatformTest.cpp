#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/SdlPlatform.h"
#include "tests/engine/EngineTestHelpers.h"
#include "tests/engine/OffscreenWindow.h"

using engine::InputState;
using engine::SdlPlatform;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;
using enginetest::Near2;

namespace {

// Expected positions follow from this size: a finger at (0.25, 0.5) lands at x = 0.25 * 200 = 50
// and y = 300 - 0.5 * 300 = 150.
constexpr int kW = 200, kH = 300;
// Just has to differ from SDL_MOUSE_TOUCHID, which marks touches that SDL makes from the mouse.
constexpr SDL_TouchID kScreen = 77;

class SdlPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    bool ok = enginetest::OpenOffscreenWindow(platform_, kW, kH, error);
    SLIMETOY_REQUIRE_GRAPHICS(ok, error);
    // Events carry window coordinates and expectations are in drawable pixels, so the tests hold
    // only when the two sizes agree.
    ASSERT_EQ(platform_.drawableWidth(), kW);
    ASSERT_EQ(platform_.drawableHeight(), kH);
    Pump();  // the window's own start-up events
  }
  void TearDown() override { platform_.Close(); }

  // Closes the previous frame before reading new events; that order lets Began turn into
  // Stationary and lets ended touches disappear. Use the result before the next Pump, which
  // changes the touches.
  const std::vector<Touch>& Pump() {
    input_.EndFrame();
    platform_.PumpEvents(input_, 1.0f / 60.0f);
    return input_.touches();
  }
  // Gives null when the finger has no touch in this frame. The pointer is meant for immediate use,
  // not for keeping across a Pump.
  const Touch* Find(int id) const {
    for (const Touch& t : input_.touches())
      if (t.fingerId == id) return &t;
    return nullptr;
  }
  // Expects finger `id` in this frame's touches with `phase` at `pos` (bottom-left pixels).
  void ExpectTouch(int id, TouchPhase phase, Vector2 pos) const {
    const Touch* t = Find(id);
    // A fatal check leaves just this helper, so it guards the dereferences below while the calling
    // test carries on.
    ASSERT_NE(t, nullptr) << "no touch with finger id " << id;
    EXPECT_EQ(t->phase, phase) << "finger " << id << " is " << engine::TouchPhaseName(t->phase);
    EXPECT_TRUE(Near2(t->position, pos)) << "finger " << id;
  }

  // SDL copies the event into its queue, so a local one is enough. A result of 1 means queued; 0
  // would mean that an event filter dropped it.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // Takes window pixels with y pointing down. Passing SDL_TOUCH_MOUSEID as which marks the event
  // as SDL's echo of a touch.
  static void Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
  }
  static void Button(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  // Takes x and y as fractions of the window, from 0 to 1 with y pointing down, unlike the pixel
  // arguments of Motion and Button.
  static void Finger(Uint32 type, SDL_FingerID finger, float x, float y, float pressure = 1,
                     SDL_TouchID touch = kScreen) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = pressure;
    Push(e);
  }
  // The scancode is derived from sym, so the two agree as they would for a real key press.
  static void Key(bool down, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    Push(e);
  }

  SdlPlatform platform_;
  InputState input_;
};

TEST_F(SdlPlatformTest, LeftButtonIsFingerZeroInBottomLeftPixels) {
  // With a height of 300, y = 100 from the top becomes 200 from the bottom.
  Motion(50, 100);
  EXPECT_TRUE(Pump().empty()) << "hovering is no touch";
  EXPECT_TRUE(Near2(input_.mousePosition(), {50, 200}));

  Button(true, 50, 100);
  ASSERT_EQ(Pump().size(), 1u);
  ExpectTouch(0, TouchPhase::Began, {50, 200});
  EXPECT_FLOAT_EQ(Find(0)->pressure, 1.0f);
  EXPECT_TRUE(input_.GetMouseButtonDown(0));

  Motion(60, 90);
  // Two moves in one frame merge into one touch update. From (50, 100) to (70, 80) the delta is
  // (20, 20), with the y sign flipped.
  Motion(70, 80);
  Pump();
  ExpectTouch(0, TouchPhase::Moved, {70, 220});
  EXPECT_TRUE(Near2(Find(0)->deltaPosition, {20, 20})) << "delta spans the whole frame";
  EXPECT_FALSE(input_.GetMouseButtonDown(0));
  EXPECT_TRUE(input_.GetMouseButton(0));

  // A frame without events keeps the held button as a touch, now Stationary with a zero delta.
  Pump();
  ExpectTouch(0, TouchPhase::Stationary, {70, 220});
  EXPECT_TRUE(Near2(Find(0)->deltaPosition, {0, 0}));

  Button(false, 70, 80);
  Pump();
  ExpectTouch(0, TouchPhase::Ended, {70, 220});
  EXPECT_TRUE(input_.GetMouseButtonUp(0));
  // Ended is shown for one frame, then the touch is gone.
  EXPECT_TRUE(Pump().empty());
}

// The release is carried over to the next frame. Reporting it at once would hide Began, and a
// quick click would be missed by code that looks once per frame.
TEST_F(SdlPlatformTest, ClickWithinOneFrameBeginsThenEndsNextFrame) {
  Button(true, 10, 20);
  Button(false, 10, 20);
  Pump();
  ExpectTouch(0, TouchPhase::Began, {10, 280});
  EXPECT_TRUE(input_.GetMouseButtonDown(0));
  Pump();
  ExpectTouch(0, TouchPhase::Ended, {10, 280});
  EXPECT_TRUE(Pump().empty());
}

// SDL can report one contact twice, as a touch and as a mouse event. Each echo carries a special
// device id, and dropping those keeps one contact from counting as two.
TEST_F(SdlPlatformTest, MouseEventsMadeFromTouchesAndTouchesMadeFromTheMouseAreIgnored) {
  Button(true, 40, 40, SDL_TOUCH_MOUSEID);
  Motion(45, 45, SDL_TOUCH_MOUSEID);
  Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, 1, SDL_MOUSE_TOUCHID);
  EXPECT_TRUE(Pump().empty());
  EXPECT_FALSE(input_.GetMouseButton(0));

  // A real finger with its echo as a mouse press counts once.
  Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
  Button(true, 100, 150, SDL_TOUCH_MOUSEID);
  // The size is what matters: a second touch with id 0 would mean the echo was taken for a real
  // press.
  ASSERT_EQ(Pump().size(), 1u);
  ExpectTouch(1, TouchPhase::Began, {100, 150});
}

TEST_F(SdlPlatformTest, FingersKeepTheSmallestFreeIdUntilTheyLift) {
  // SDL's finger id 1000 is mapped to a small id, the lowest free one from 1.
  Finger(SDL_FINGERDOWN, 1000, 0.25f, 0.5f, 0.5f);
  Pump();
  ExpectTouch(1, TouchPhase::Began, {50, 150});
  EXPECT_FLOAT_EQ(Find(1)->pressure, 0.5f);

  Finger(SDL_FINGERDOWN, 2000, 0.75f, 0.25f);
  // The new position is x = 0.3 * 200 = 60 and y = 300 - 120 = 180, a move of (10, 30) from (50,
  // 150).
  Finger(SDL_FINGERMOTION, 1000, 0.3f, 0.4f, 0.8f);
  ASSERT_EQ(Pump().size(), 2u);
  ExpectTouch(1, TouchPhase::Moved, {60, 180});
  EXPECT_TRUE(Near2(Find(1)->deltaPosition, {10, 30}));
  EXPECT_FLOAT_EQ(Find(1)->pressure, 0.8f);
  ExpectTouch(2, TouchPhase::Began, {150, 225});

  // Id 1 is reported Ended this frame, so a finger landing now cannot take it.
  Finger(SDL_FINGERUP, 1000, 0.3f, 0.4f);
  Finger(SDL_FINGERDOWN, 3000, 0.5f, 0.5f);
  ASSERT_EQ(Pump().size(), 3u);
  ExpectTouch(1, TouchPhase::Ended, {60, 180});
  ExpectTouch(2, TouchPhase::Stationary, {150, 225});
  ExpectTouch(3, TouchPhase::Began, {100, 150});

  // Id 1 was shown as Ended in the previous frame and is free again, so this finger takes it ahead
  // of 4.
  Finger(SDL_FINGERDOWN, 4000, 0.1f, 0.9f);
  ASSERT_EQ(Pump().size(), 3u);
  ExpectTouch(1, TouchPhase::Began, {20, 30});

  // A tap inside one frame still shows as a touch.
  Finger(SDL_FINGERDOWN, 5000, 0.5f, 0.0f);
  Finger(SDL_FINGERUP, 5000, 0.5f, 0.0f);
  Pump();
  ExpectTouch(4, TouchPhase::Began, {100, 300});
  Pump();
  ExpectTouch(4, TouchPhase::Ended, {100, 300});
  Pump();
  EXPECT_EQ(Find(4), nullptr);
  // Fingers 2000, 3000 and 4000 are still down, under ids 2, 3 and 1.
  EXPECT_EQ(input_.touches().size(), 3u);
}

// Holding space leaves a still finger behind, so the mouse can act as the second one of a
// two-finger gesture.
TEST_F(SdlPlatformTest, SpacePinsASecondFingerWhereTheMouseWas) {
  Motion(100, 100);
  Key(true, SDLK_SPACE);
  // The move comes after the key press in the same frame. The pin must stay at (100, 100), flipped
  // to (100, 200), so events have to be handled in order and not from the final mouse position.
  Motion(120, 60);
  ASSERT_EQ(Pump().size(), 1u);
  ExpectTouch(1, TouchPhase::Began, {100, 200});
  ASSERT_EQ(platform_.keys().size(), 1u);
  EXPECT_EQ(platform_.keys()[0].keycode, int(SDLK_SPACE));
  EXPECT_EQ(platform_.keys()[0].name, "Space");

  Button(true, 120, 60);
  // A repeat is listed in keys() with its flag set, but it must not pin again or move the pin to
  // the current mouse position.
  Key(true, SDLK_SPACE, true);  // held: the key repeats
  Pump();
  ExpectTouch(0, TouchPhase::Began, {120, 240});
  ExpectTouch(1, TouchPhase::Stationary, {100, 200});
  ASSERT_EQ(platform_.keys().size(), 1u);
  EXPECT_TRUE(platform_.keys()[0].repeat);

  Motion(130, 50);
  Pump();
  ExpectTouch(0, TouchPhase::Moved, {130, 250});
  ExpectTouch(1, TouchPhase::Stationary, {100, 200});
  EXPECT_TRUE(platform_.keys().empty()) << "keys are per pump";

  // Letting go of space ends the pinned finger and leaves the mouse touch alone.
  Key(false, SDLK_SPACE);
  Pump();
  ExpectTouch(1, TouchPhase::Ended, {100, 200});
  ExpectTouch(0, TouchPhase::Stationary, {130, 250});
  Pump();
  EXPECT_EQ(Find(1), nullptr);
  EXPECT_NE(Find(0), nullptr);
}

// Pinned and real fingers draw from one pool of ids, so neither can take an id that the other
// still holds.
TEST_F(SdlPlatformTest, PinnedFingerTakesTheNextFreeIdWhenATouchHoldsOne) {
  Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
  Pump();
  Motion(20, 30);
  Key(true, SDLK_SPACE);
  Pump();
  ExpectTouch(1, TouchPhase::Stationary, {100, 150});
  ExpectTouch(2, TouchPhase::Began, {20, 270});

  // While the pin holds 2, a new finger gets 3.
  Finger(SDL_FINGERDOWN, 43, 0.0f, 1.0f);
  Pump();
  ExpectTouch(3, TouchPhase::Began, {0, 0});
}

TEST_F(SdlPlatformTest, KeysQuitAndResize) {
  Key(true, SDLK_a);
  Key(false, SDLK_a);
  Key(true, SDLK_ESCAPE);
  Pump();
  // Three key events went in, but the release of A is not listed.
  ASSERT_EQ(platform_.keys().size(), 2u) << "presses only";
  EXPECT_EQ(platform_.keys()[0].name, "A");
  EXPECT_EQ(platform_.keys()[1].keycode, int(SDLK_ESCAPE));
  EXPECT_FALSE(platform_.quitRequested());

  SDL_SetWindowSize(platform_.window(), 240, 320);
  Pump();
  // The flag lasts for one pump; the next one clears it even though the new size stays.
  EXPECT_TRUE(platform_.resized());
  EXPECT_EQ(platform_.drawableWidth(), 240);
  EXPECT_EQ(platform_.drawableHeight(), 320);
  // Positions now use the new size: x = 0.5 * 240 = 120 and y = 320 - 0.25 * 320 = 240.
  Finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f);
  Pump();
  EXPECT_FALSE(platform_.resized());
  ExpectTouch(1, TouchPhase::Began, {120, 240});

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Pump();
  EXPECT_TRUE(platform_.quitRequested());
}

TEST(SdlPlatformOpenTest, ReportsTheContextAndClosesCleanly) {
  SdlPlatform platform;
  std::string error;
  bool ok = enginetest::OpenOffscreenWindow(platform, 120, 80, error);
  SLIMETOY_REQUIRE_GRAPHICS(ok, error);
  EXPECT_TRUE(platform.isOpen());
  EXPECT_EQ(platform.drawableWidth(), 120);
  EXPECT_EQ(platform.drawableHeight(), 80);
  // Opening while a window is open is refused with a message, so callers have to Close first.
  EXPECT_FALSE(platform.Open({}, error)) << "one window per platform";
  EXPECT_FALSE(error.empty());
  platform.Close();
  EXPECT_FALSE(platform.isOpen());
  // A second Close must do nothing, and it must also leave the platform able to open again.
  platform.Close();
  // Opens again after closing.
  ASSERT_TRUE(enginetest::OpenOffscreenWindow(platform, 64, 64, error)) << error;
  EXPECT_EQ(platform.drawableWidth(), 64);
}

TEST_F(SdlPlatformTest, FocusAndMinimisedFollowTheWindowAndAppEvents) {
  auto window = [&](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(platform_.window());
    e.window.event = event;
    Push(e);
  };
  auto app = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    Push(e);
  };
  struct Step {
    const char* what;
    std::function<void()> send;
    bool focused, minimized;
  };
  const std::vector<Step> steps = {
      {"focus lost", [&] { window(SDL_WINDOWEVENT_FOCUS_LOST); }, false, false},
      {"minimised", [&] { window(SDL_WINDOWEVENT_MINIMIZED); }, false, true},
      {"restored", [&] { window(SDL_WINDOWEVENT_RESTORED); }, false, false},
      {"focus gained", [&] { window(SDL_WINDOWEVENT_FOCUS_GAINED); }, true, false},
      {"hidden", [&] { window(SDL_WINDOWEVENT_HIDDEN); }, true, true},
      {"shown", [&] { window(SDL_WINDOWEVENT_SHOWN); }, true, false},
      {"app to the background", [&] { app(SDL_APP_WILLENTERBACKGROUND); }, true, true},
      {"app back", [&] { app(SDL_APP_DIDENTERFOREGROUND); }, true, false},
      {"minimised and maximised in one pump",
       [&] {
         window(SDL_WINDOWEVENT_MINIMIZED);
         window(SDL_WINDOWEVENT_MAXIMIZED);
       },
       true, false},
  };
  for (const Step& s : steps) {
    s.send();
    Pump();
    EXPECT_EQ(platform_.focused(), s.focused) << s.what;
    EXPECT_EQ(platform_.minimized(), s.minimized) << s.what;
  }
}

}  // namespace
