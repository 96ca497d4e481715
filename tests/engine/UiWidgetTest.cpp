/*
 * Drives a slider and an input field through simulated touches and typed text, then loads a screen
 * from a JSON template and checks which component fields its keys reach. The widget tests build
 * their objects under a canvas and feed input one frame at a time, so a value can be checked
 * straight after the touch that caused it. Listeners collect the reported values in local vectors,
 * which are compared as whole lists, so a missing or doubled report fails too. The template test
 * has to write its image, atlas and prefab files before it instantiates the screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "engine/util/Png.h"
#include "tests/engine/EngineTestHelpers.h"
#include "tests/engine/UiTestFixture.h"

using engine::GameObject;
using engine::RectTransform;
using engine::TouchPhase;
using engine::Vector2;
using enginetest::Near2;

namespace {

// A 400 x 40 slider from x 175 to 575 at y 667, with a fill and a 30 wide handle.
struct SliderParts {
  // All three point into the scene under the canvas that was passed in; the struct owns none of
  // them.
  engine::Slider* slider;
  RectTransform* fill;
  RectTransform* handle;
};

class UiWidgetTest : public uitest::UiTest {
 protected:
  SliderParts MakeSlider(GameObject* canvas);
};

// Builds the hierarchy the slider works on: a fill and a handle, each inside its own stretched
// area below the background. It runs no frame itself, so the caller sets the range and then calls
// Frame() before the first touch.
SliderParts UiWidgetTest::MakeSlider(GameObject* canvas) {
  auto* back = MakeImage("Slider", canvas, {375, 667}, {400, 40});
  auto* fillArea = RectTransform::Create("Fill Area", back->gameObject());
  fillArea->FillParent();
  auto* fill = RectTransform::Create("Fill", fillArea->gameObject());
  fill->FillParent();
  // Takes the fill out of hit testing. The handle keeps its raycast target, since a press on it
  // has to be told apart from a press on the bar.
  fill->gameObject()->AddComponent<engine::UiImage>()->raycastTarget = false;
  auto* slideArea = RectTransform::Create("Handle Slide Area", back->gameObject());
  slideArea->FillParent();
  auto* handle = RectTransform::Create("Handle", slideArea->gameObject());
  // Both anchors share x 0 and span the full height, so the 30 in sizeDelta is the handle's width
  // and the 0 adds nothing to its height. The slider moves the handle by changing the x of these
  // anchors.
  handle->anchorMin = {0, 0};
  handle->anchorMax = {0, 1};
  handle->sizeDelta = {30, 0};
  handle->gameObject()->AddComponent<engine::UiImage>();
  auto* slider = back->gameObject()->AddComponent<engine::Slider>();
  slider->fillRect = fill;
  slider->handleRect = handle;
  return {slider, fill, handle};
}

// Values follow from the position along the 400 px bar: x 275 is 100 px from the left edge at 175,
// so 100 / 400 of the range 0..10 gives 2.5.
TEST_F(UiWidgetTest, SliderFollowsPressAndDragAndReportsChanges) {
  auto* canvas = MakeCanvas("Canvas");
  SliderParts s = MakeSlider(canvas->gameObject());
  s.slider->minValue = 0;
  s.slider->maxValue = 10;
  std::vector<float> changes;
  s.slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  Frame();

  // The handle still sits at the left end, so this press lands on the bare bar and the value jumps
  // to the finger.
  Finger(0, TouchPhase::Began, {275, 667});  // a quarter along
  EXPECT_FLOAT_EQ(s.slider->value(), 2.5f);
  // No threshold: the first small movement already drags.
  Finger(0, TouchPhase::Moved, {279, 667});
  EXPECT_FLOAT_EQ(s.slider->value(), 2.6f);
  Finger(0, TouchPhase::Moved, {475, 667});
  EXPECT_FLOAT_EQ(s.slider->value(), 7.5f);
  Finger(0, TouchPhase::Moved, {900, 667});  // past the end
  EXPECT_FLOAT_EQ(s.slider->value(), 10);
  Finger(0, TouchPhase::Moved, {950, 667});  // still at the end: no report
  Finger(0, TouchPhase::Ended, {950, 667});
  // Vectors compare their floats with ==, so the reports must match to the bit, unlike the
  // tolerant checks above. The second move past the end leaves the value at 10 and must not add a
  // fifth entry.
  EXPECT_EQ(changes, (std::vector<float>{2.5f, 2.6f, 7.5f, 10}));
  EXPECT_FLOAT_EQ(s.fill->anchorMax.x, 1);
  EXPECT_FLOAT_EQ(s.handle->anchorMin.x, 1);

  // Grabbing the handle keeps the grab offset instead of jumping.
  s.slider->SetValue(5);
  // Lets the frame run so that the handle lies at its new place, centred on x 375, before it is
  // grabbed.
  Frame();
  EXPECT_FLOAT_EQ(s.handle->anchorMin.x, 0.5f);
  EXPECT_FLOAT_EQ(s.fill->anchorMax.x, 0.5f);
  // The handle covers x 360..390, so this press is on it, 10 px right of its centre. The offset is
  // kept during the drag: a finger at 485 puts the centre at 475, which is 300 / 400 of the bar,
  // or 7.5.
  Finger(0, TouchPhase::Began, {385, 667});
  EXPECT_FLOAT_EQ(s.slider->value(), 5);
  Finger(0, TouchPhase::Moved, {485, 667});
  EXPECT_FLOAT_EQ(s.slider->value(), 7.5f);
  Finger(0, TouchPhase::Ended, {485, 667});

  s.slider->wholeNumbers = true;
  // Drops what was reported since the last comparison, so the list below holds the tap alone.
  changes.clear();
  Tap({290, 667});  // 2.875
  EXPECT_FLOAT_EQ(s.slider->value(), 3);
  EXPECT_EQ(changes, (std::vector<float>{3}));
}

// Follows one field through focus, typing, deleting and both ways to end an edit. The text mixes
// one-byte and two-byte characters, so counting bytes in place of characters would break the limit
// and the backspace checks.
TEST_F(UiWidgetTest, InputFieldEditsTypedTextUntilEnter) {
  auto* canvas = MakeCanvas("Canvas");
  auto* box = MakeImage("Name", canvas->gameObject(), {375, 667}, {400, 60});
  auto* textRt = RectTransform::Create("Text", box->gameObject());
  textRt->FillParent();
  auto* text = textRt->gameObject()->AddComponent<engine::Text>();
  text->fontSize = 30;
  auto* hintRt = RectTransform::Create("Placeholder", box->gameObject());
  hintRt->FillParent();
  auto* hint = hintRt->gameObject()->AddComponent<engine::Text>();
  hint->text = "Your name";
  auto* field = box->gameObject()->AddComponent<engine::InputField>();
  field->textComponent = text;
  field->placeholder = hint;
  field->characterLimit = 6;
  std::vector<std::string> edits, ends;
  field->onValueChanged.AddListener([&](const std::string& s) { edits.push_back(s); });
  field->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
  auto& input = engine().input();
  // Feeds one frame of keyboard input. Both key flags are written on each call, so a backspace
  // from one call isn't still set in the next.
  auto type = [&](const std::string& s, bool backspace = false, bool enter = false) {
    input.AddTextInput(s);
    input.backspacePressed = backspace;
    input.enterPressed = enter;
    Idle();
  };
  Frame();
  EXPECT_FALSE(input.textInputActive);
  EXPECT_TRUE(hint->gameObject()->activeSelf());

  Tap({375, 667});
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(input.textInputActive);
  // The caret is dereferenced from here on, so the test has to stop if focusing the field made
  // none.
  ASSERT_NE(field->caret(), nullptr);
  EXPECT_TRUE(field->caret()->gameObject()->activeInHierarchy());

  type("h\xC3\xA9llo");  // "héllo"
  EXPECT_EQ(field->text(), "h\xC3\xA9llo");
  EXPECT_EQ(text->text, "h\xC3\xA9llo");
  EXPECT_FALSE(hint->gameObject()->activeSelf());
  type("", true);  // backspace
  EXPECT_EQ(field->text(), "h\xC3\xA9ll");
  // "héll" has four characters, which leaves room for two. The tab must not use up a place, or the
  // "o" would no longer fit.
  type(
      "w\tor\x7F"
      "ld");  // control characters are dropped; six characters at most
  EXPECT_EQ(field->text(), "h\xC3\xA9llwo");
  type("", true);
  type("", true);
  type("", true);
  type("", true);
  EXPECT_EQ(field->text(), "h\xC3\xA9");
  type("", true);  // the two-byte character goes whole
  EXPECT_EQ(field->text(), "h");
  // The caret sits after the last character, on the text's line.
  Frame();
  // The expected caret position is the left edge of the text rectangle plus the width of the
  // remaining "h", with one pixel of slack.
  engine::UiRect caret = field->caret()->rectTransform()->worldRect();
  EXPECT_NEAR(caret.x, textRt->worldRect().x + text->preferredWidth(), 1.0f);
  type("", false, true);  // enter
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(input.textInputActive);
  EXPECT_FALSE(field->caret()->gameObject()->activeSelf());
  EXPECT_EQ(ends, (std::vector<std::string>{"h"}));
  // The first report already holds the whole word: the five characters that arrived in one frame
  // are reported together.
  EXPECT_EQ(edits.front(), "h\xC3\xA9llo");
  EXPECT_EQ(edits.back(), "h");

  // Typing while not editing does nothing; a press elsewhere also ends editing.
  type("zz");
  EXPECT_EQ(field->text(), "h");
  Tap({375, 667});
  EXPECT_TRUE(field->isFocused());
  // The box covers x 175..575 and y 637..697, so this tap is well outside it. It ends the edit
  // just as enter did, which makes the second onEndEdit report.
  Tap({50, 50});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends.size(), 2u);
}

// Based on the fixture that provides Write, because the templates and the atlas are loaded from
// files the test creates.
class UiTemplateTest : public enginetest::TempAssetsTest {};

// The template mixes valid values with one bad alignment and an out-of-range slider value, so it
// also shows that neither keeps the rest of the screen from loading.
TEST_F(UiTemplateTest, TemplatesSetTheUiFieldsByName) {
  engine::Image png;
  png.width = png.height = 16;
  png.rgba.assign(16 * 16 * 4, 255);
  std::string bytes;
  ASSERT_TRUE(engine::EncodePng(png, bytes));
  Write("UI/atlas.png", bytes);
  Write("UI/atlas.atlas.json", R"({"sprites": {"star": {"x": 2, "y": 4, "w": 8, "h": 6}}})");
  Write("Prefabs/Screen.prefab", R"({
    "name": "Screen",
    "components": [
      {"type": "Canvas", "sortingOrder": 4, "renderMode": "ScreenSpaceOverlay"},
      {"type": "CanvasScaler", "referenceResolution": [750, 1334], "matchWidthOrHeight": 1},
      {"type": "GraphicRaycaster"},
      {"type": "CanvasGroup", "alpha": 0.5, "blocksRaycasts": false}],
    "children": [
      {"name": "Icon", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
         "sizeDelta": [64, 32], "anchoredPosition": [10, -20]},
        {"type": "Image", "sprite": "UI/atlas:star", "color": [1, 0, 0, 0.5], "raycastTarget": false,
         "imageType": "Sliced", "border": [2, 2, 2, 2]}]},
      {"name": "Title", "components": [
        {"type": "RectTransform", "offsetMax": [-30, -40], "anchorMin": [0, 0], "anchorMax": [1, 1],
         "offsetMin": [10, 20], "pivot": [0, 0]},
        {"type": "Text", "text": "Hello", "fontSize": 30, "alignment": "MiddleCenter", "bold": true,
         "color": [0, 0, 0, 1]},
        {"type": "Text", "alignment": "Sideways"}]},
      {"name": "List", "components": [
        {"type": "RectTransform"},
        {"type": "ScrollRect", "content": "List/Content", "viewport": "List", "horizontal": false,
         "movementType": 2}],
       "children": [{"name": "Content", "components": [
        {"type": "RectTransform"},
        {"type": "GridLayoutGroup", "cellSize": [100, 120], "spacing": [5, 6], "constraintCount": 4,
         "padding": [1, 2, 3, 4], "childAlignment": "UpperCenter"}]}]},
      {"name": "Volume", "components": [
        {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 150, "wholeNumbers": true}]},
      {"name": "Ok", "components": [
        {"type": "Image"}, {"type": "Button", "interactable": false, "pressedColor": [0.5, 0.5, 0.5]}]}]
  })");
  // Has to exist before the template is instantiated, since the error about the bad alignment is
  // logged during that call or the frame after it.
  engine::LogCapture cap;
  GameObject* screen = engine::InstantiatePath("Prefabs/Screen");
  ASSERT_NE(screen, nullptr);
  Frame();

  auto* canvas = screen->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingOrder, 4);
  EXPECT_FLOAT_EQ(screen->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight, 1);
  EXPECT_FLOAT_EQ(screen->GetComponent<engine::CanvasGroup>()->alpha, 0.5f);
  EXPECT_FALSE(screen->GetComponent<engine::CanvasGroup>()->blocksRaycasts);

  GameObject* icon = screen->FindChild("Icon");
  auto* image = icon->GetComponent<engine::UiImage>();
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_FLOAT_EQ(image->sprite->width, 8);
  // The y of the atlas entry is taken over as written. Counted from the bottom of the 16 px image,
  // the same rectangle would start at 16 - 4 - 6 = 6.
  EXPECT_FLOAT_EQ(image->sprite->y, 4);
  // The template spells this key imageType, as "type" already names the component there.
  EXPECT_EQ(image->type, engine::UiImage::Type::Sliced);
  EXPECT_FALSE(image->raycastTarget);
  EXPECT_FLOAT_EQ(image->color.a, 0.5f);
  // The template's RectTransform entry must configure the object's one transform and not add a
  // second beside it.
  EXPECT_EQ(icon->GetComponents<RectTransform>().size(), 1u);
  EXPECT_TRUE(Near2(icon->GetComponent<RectTransform>()->anchoredPosition(), {10, -20}));
  EXPECT_TRUE(Near2(icon->GetComponent<RectTransform>()->sizeDelta, {64, 32}));

  auto* titleRt = screen->FindChild("Title")->GetComponent<RectTransform>();
  // Offsets apply after the pivot and anchors, whatever the key order.
  EXPECT_TRUE(Near2(titleRt->offsetMin(), {10, 20}));
  EXPECT_TRUE(Near2(titleRt->offsetMax(), {-30, -40}));
  // The object carries two Text components; the lookup gives the first, whose fields are all
  // valid. The second exists only to provoke the logged error.
  auto* title = screen->FindChild("Title")->GetComponent<engine::Text>();
  EXPECT_EQ(title->text, "Hello");
  EXPECT_EQ(title->alignment, engine::TextAnchor::MiddleCenter);
  EXPECT_TRUE(title->bold);
  EXPECT_TRUE(enginetest::Logged(cap, engine::LogLevel::Error, "Text.alignment has the wrong kind of value"));

  auto* scroll = screen->FindChild("List")->GetComponent<engine::ScrollRect>();
  // Both paths start at the template's root, not at the object with the ScrollRect: "List" finds
  // that very object, and "List/Content" finds a child listed after the component that refers to
  // it.
  EXPECT_EQ(scroll->content.get(), screen->FindChild("List/Content")->GetComponent<RectTransform>());
  EXPECT_EQ(scroll->viewport.get(), screen->FindChild("List")->GetComponent<RectTransform>());
  EXPECT_FALSE(scroll->horizontal);
  // Set by the number 2 in the template, whereas the alignments and the image type are given by
  // name.
  EXPECT_EQ(scroll->movementType, engine::ScrollRect::MovementType::Clamped);
  auto* grid = screen->FindChild("List/Content")->GetComponent<engine::GridLayoutGroup>();
  EXPECT_EQ(grid->constraintCount, 4);
  // The fourth entry of the padding array [1, 2, 3, 4].
  EXPECT_EQ(grid->padding.bottom, 4);
  EXPECT_EQ(grid->childAlignment, engine::TextAnchor::UpperCenter);
  EXPECT_TRUE(Near2(grid->spacing, {5, 6}));

  auto* slider = screen->FindChild("Volume")->GetComponent<engine::Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 100);  // clamped into the range at start
  auto* ok = screen->FindChild("Ok")->GetComponent<engine::Button>();
  EXPECT_FALSE(ok->interactable);
  EXPECT_FLOAT_EQ(ok->colors.pressedColor.r, 0.5f);
  // No template key sets the target graphic; the button picks up the Image on its own object.
  EXPECT_EQ(ok->targetGraphic.get(), screen->FindChild("Ok")->GetComponent<engine::UiImage>());
}

}  // namespace
