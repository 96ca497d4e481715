/*
 * Runs the UI against a real off-screen renderer and SDL's event queue. One test draws a small
 * page and compares pixels of the shot with the expected colours, down to each texel of the title.
 * The other pushes SDL events, lets the platform pump them into the engine's input before each
 * frame, and follows a text field through focus, typing, deletion and release. Layout positions
 * count from the bottom, while image rows count from the top, so pixel reads go through At().
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "tests/common/EngineTest.h"
#include "tests/common/OffscreenRenderer.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using testing_support::Rgb;

namespace {

// Flips the row: in an 800 pixel high image, 5 from the bottom is row 794.
Rgb At(const engine::Image& img, int x, int yFromBottom) {
  return testing_support::PixelAt(img, x, img.height - 1 - yFromBottom);
}

// Rounds to the nearest byte instead of cutting off, so 0.93 gives 237 from 237.15.
int Byte(float v) { return int(std::lround(v * 255)); }

// A 450 x 800 screen showing a 750 x 1334 layout: a card, a title and a button.
class UiRenderTest : public testing_support::EngineTest {
 protected:
  // The base fixture comes first because Open takes its engine. TearDown goes the other way and
  // closes the screen before the engine's own teardown.
  void SetUp() override {
    EngineTest::SetUp();
    std::string error;
    SLIMETOY_REQUIRE_GRAPHICS(screen_.Open(engine(), 450, 800, error), error);
  }
  void TearDown() override {
    screen_.Close();
    EngineTest::TearDown();
  }

  // Both anchors are the same point, so size is the full size in canvas units and pos the distance
  // of the centre from that point.
  RectTransform* Place(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return rt;
  }

  testing_support::OffscreenRenderer screen_;
};

TEST_F(UiRenderTest, CanvasWithImageTextAndButtonRendersCrispAndInPlace) {
  GameObject* root = GameObject::Create("Canvas");
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::CanvasScaler>()->referenceResolution = {750, 1334};
  root->AddComponent<engine::GraphicRaycaster>();
  const Color background{0.93f, 0.9f, 0.85f, 1}, card{0.98f, 0.6f, 0.75f, 1}, ink{0.1f, 0.1f, 0.2f, 1};
  const Color green{0.2f, 0.7f, 0.35f, 1};
  auto* bg = RectTransform::Create("Background", root);
  bg->FillParent();
  bg->gameObject()->AddComponent<engine::UiImage>()->color = background;
  RectTransform* cardRt = Place("Card", root, {0.5f, 0.5f}, {0, 100}, {600, 500});
  cardRt->gameObject()->AddComponent<engine::UiImage>()->color = card;
  RectTransform* titleRt = Place("Title", root, {0.5f, 1}, {0, -150}, {700, 120});
  auto* title = titleRt->gameObject()->AddComponent<engine::Text>();
  title->text = "Slime Shop";
  title->fontSize = 64;
  title->bold = true;
  title->alignment = engine::TextAnchor::MiddleCenter;
  title->color = ink;
  RectTransform* buttonRt = Place("Play", root, {0.5f, 0}, {0, 250}, {400, 120});
  buttonRt->gameObject()->AddComponent<engine::UiImage>()->color = green;
  buttonRt->gameObject()->AddComponent<engine::Button>();
  RectTransform* labelRt = RectTransform::Create("Label", buttonRt->gameObject());
  labelRt->FillParent();
  auto* label = labelRt->gameObject()->AddComponent<engine::Text>();
  label->text = "Play";
  label->fontSize = 48;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->color = {1, 1, 1, 1};
  // A masked strip at the bottom: its oversized child shows only inside it.
  RectTransform* strip = Place("Strip", root, {0.5f, 0}, {0, 80}, {500, 60});
  strip->gameObject()->AddComponent<engine::RectMask>();
  RectTransform* wide = RectTransform::Create("Wide", strip->gameObject());
  wide->sizeDelta = {700, 200};
  wide->gameObject()->AddComponent<engine::UiImage>()->color = green;
  Frame();

  engine::Image shot;
  // getenv returns null for an unset variable, so an empty string is passed on in its place.
  const char* keepAs = std::getenv("SLIMETOY_UI_SCREENSHOT");
  ASSERT_TRUE(screen_.Shot(shot, keepAs ? keepAs : ""));
  const int w = shot.width, h = shot.height;
  // Taken from the shot's own width, so the sample points below, written in canvas units, land
  // correctly at its real size.
  const float s = float(w) / 750;  // 0.6 on a 450 x 800 screen
  auto near = [](Rgb got, Color want, int tol) {
    return std::abs(got.r - Byte(want.r)) <= tol && std::abs(got.g - Byte(want.g)) <= tol &&
           std::abs(got.b - Byte(want.b)) <= tol;
  };
  EXPECT_TRUE(near(At(shot, 5, 5), background, 1));
  EXPECT_TRUE(near(At(shot, w / 2, int(h / 2.0f + 100 * s)), card, 1));
  // The button's left edge, clear of its label.
  EXPECT_TRUE(near(At(shot, int(w / 2.0f - 180 * s), int(250 * s)), green, 1));
  EXPECT_TRUE(near(At(shot, int(w / 2.0f - 210 * s), int(250 * s)), background, 1));
  // The scissor keeps the strip's child inside the strip (x 125..625, y 50..110 units).
  EXPECT_TRUE(near(At(shot, int(w / 2.0f - 240 * s), int(80 * s)), green, 1));
  EXPECT_TRUE(near(At(shot, int(w / 2.0f - 260 * s), int(80 * s)), background, 1));
  // Wide is 200 units high around y 80 and would reach from -20 to 180 unmasked, so 120 and 40
  // both lie on it but outside the strip.
  EXPECT_TRUE(near(At(shot, w / 2, int(120 * s)), background, 1));
  EXPECT_TRUE(near(At(shot, w / 2, int(40 * s)), background, 1));

  // The title's texture lands on whole pixels, one texel a pixel: every screen pixel
  // is exactly the texel blended over the background.
  const auto& quads = engine::UiSystem::Get().lastQuads();
  auto it = std::find_if(quads.begin(), quads.end(), [&](const auto& q) { return q.texture == title->texture(); });
  ASSERT_NE(it, quads.end());
  const engine::Texture2D& tex = *title->texture();
  // The text must be rasterised at screen size: 64 * 0.6 * 1.17 is about 45 pixels, with 7.7
  // allowed either way. A texture made at the full 64 would be near 75.
  EXPECT_NEAR(float(tex.height()), 64 * s * 1.17f, 64 * s * 0.2f);  // the font's line height
  int x0 = int(it->x), y0 = int(it->y), worst = 0, inked = 0;
  ASSERT_EQ(float(x0), it->x);
  for (int ty = 0; ty < tex.height(); ++ty)
    for (int tx = 0; tx < tex.width(); ++tx) {
      float a = tex.image.rgba[(size_t(ty) * size_t(tex.width()) + size_t(tx)) * 4 + 3] / 255.0f;
      // Texture row 0 is the top of the text, so it maps to the highest screen row of the quad.
      // The title's box starts at 1124 units and the card ends at 1017, so the background is the
      // one colour to blend with.
      Rgb got = At(shot, x0 + tx, y0 + tex.height() - 1 - ty);
      Color want{ink.r * a + background.r * (1 - a), ink.g * a + background.g * (1 - a),
                 ink.b * a + background.b * (1 - a), 1};
      worst = std::max(
          {worst, std::abs(got.r - Byte(want.r)), std::abs(got.g - Byte(want.g)), std::abs(got.b - Byte(want.b))});
      if (a > 0.9f) ++inked;
    }
  EXPECT_LE(worst, 2);
  // An empty texture would pass the pixel comparison with alpha 0 throughout, so a minimum of
  // nearly opaque texels is required as well.
  EXPECT_GT(inked, 200);
  // Centred under the top edge: 150 canvas units down, in the middle across.
  EXPECT_NEAR(it->x + it->width / 2, w / 2.0f, 1.0f);
  EXPECT_NEAR(it->y + it->height / 2, h - 150 * s, 1.0f);
}

TEST_F(UiRenderTest, PlatformTextInputReachesTheFocusedField) {
  GameObject* root = GameObject::Create("Canvas");
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::GraphicRaycaster>();
  RectTransform* box = Place("Name", root, {0.5f, 0.5f}, {0, 0}, {300, 60});
  box->gameObject()->AddComponent<engine::UiImage>();
  RectTransform* textRt = RectTransform::Create("Text", box->gameObject());
  textRt->FillParent();
  auto* text = textRt->gameObject()->AddComponent<engine::Text>();
  auto* field = box->gameObject()->AddComponent<engine::InputField>();
  field->textComponent = text;
  engine::InputState& input = engine().input();
  // Events pushed before this call reach the engine in its pump, and the frame then acts on them.
  // Whatever the frame changes can be seen by the platform in the next pump at the earliest.
  auto pumpFrame = [&] {
    screen_.platform().PumpEvents(input, 1.0f / 60);
    Frame();
  };
  // SDL copies the event, so passing a local is fine. A result of 1 means it was queued. A failed
  // ASSERT leaves this lambda only, not the test.
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
  auto typed = [&](const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event is zeroed and the last byte is never written, so the text stays terminated even
    // when a long string is cut.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    push(e);
  };
  auto key = [&](SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    push(e);
  };
  auto click = [&](bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // SDL counts y from the top, but the middle of the window is the same from either side, so no
    // flip is needed.
    e.button.x = screen_.platform().windowWidth() / 2;
    e.button.y = screen_.platform().windowHeight() / 2;
    push(e);
  };
  pumpFrame();
  EXPECT_FALSE(SDL_IsTextInputActive());
  typed("lost");  // no text input yet: dropped
  click(true);
  pumpFrame();
  // Press and release go through separate pumps, so a frame sees the button held before it sees it
  // let go.
  click(false);
  pumpFrame();
  pumpFrame();
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(field->text(), "");
  pumpFrame();  // the platform starts its text input
  EXPECT_TRUE(SDL_IsTextInputActive());
  typed("Goo");
  key(SDLK_SPACE);  // types, and pins no second finger
  typed(" Gel");
  pumpFrame();
  // The result has a single space, the one inside " Gel". The space key event adds no character:
  // text arrives through text events, while keys such as backspace edit it.
  EXPECT_EQ(field->text(), "Goo Gel");
  EXPECT_TRUE(input.touches().empty());
  key(SDLK_BACKSPACE);
  pumpFrame();
  EXPECT_EQ(field->text(), "Goo Ge");
  key(SDLK_RETURN);
  pumpFrame();
  EXPECT_FALSE(field->isFocused());
  // Focus ended inside the previous frame, after its pump, so the platform needs one more pump to
  // stop text input.
  pumpFrame();
  EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
