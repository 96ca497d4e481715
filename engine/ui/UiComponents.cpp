/*
 * Makes the UI components available to JSON templates: it binds each component name and its field
 * keys to the C++ members they fill. Plain members are bound by member pointer, while enums,
 * nested colours, rectangles and members set through a method get small reader lambdas that return
 * false for JSON they do not accept. Helper templates add the field sets that several components
 * share. Offsets are the exception to reading straight into the component: they are queued in the
 * template context and set later. Registration ends by hooking tweens and the UI into the current
 * engine, if the registry is that engine's own.
 */
#include "engine/ui/UiComponents.h"

#include <initializer_list>
#include <string>

#include "engine/core/Engine.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/FadeAway.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "engine/util/JsonParse.h"

namespace engine {

namespace {

using nlohmann::json;

// An enum from its number or its name (names in value order from 0).
template <class E>
auto EnumField(std::initializer_list<const char*> names) {
  // The names are copied into strings that the returned reader owns, so the reader may outlive the
  // braced list it was made from.
  std::vector<std::string> list(names.begin(), names.end());
  return [list](E& out, const json& j) {
    if (j.is_number_integer()) {
      // The range check comes before the cast, so no value outside the named ones reaches the
      // enum. With two names, 0 and 1 are accepted, while -1 and 2 return false and leave `out` as
      // it was. A number written as 1.0 is not an integer to the JSON library and ends at the
      // string test below, which rejects it.
      int64_t v = j.get<int64_t>();
      if (v < 0 || v >= int64_t(list.size())) return false;
      out = static_cast<E>(v);
      return true;
    }
    if (!j.is_string()) return false;
    // The match is exact, including case, and the index found becomes the enum value. A list must
    // therefore follow its enum's declaration order without gaps; a name inserted in the middle of
    // only one of them would shift every later value.
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == j.get<std::string>()) {
        out = static_cast<E>(i);
        return true;
      }
    return false;
  };
}

// Same order as TextAnchor, so "MiddleCenter" is found at index 4 and gives the same value as the
// number 4. Used for both text alignment and grid child alignment.
const std::initializer_list<const char*> kAnchorNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                         "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                         "LowerLeft",  "LowerCenter",  "LowerRight"};
// Shared by Slider::Direction and Scrollbar::Direction, so both enums have to keep this order,
// starting from 0.
const std::initializer_list<const char*> kDirectionNames = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};

// Reads [x, y, width, height]; [0.5, 0, 0.5, 1] is the right half of a unit square. The numbers
// are gathered in a local array first, so a bad element, even the last one, leaves `out`
// untouched.
bool ReadRect(const json& j, UiRect& out) {
  if (!j.is_array() || j.size() != 4) return false;
  float v[4];
  for (size_t i = 0; i < 4; ++i) {
    std::optional<float> f = JsonToFloat(j[i]);
    if (!f) return false;
    v[i] = *f;
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// Adds the fields common to Button, Slider, Scrollbar and InputField. The builder is taken by
// value and callers go on using their own, so this relies on a copied builder adding to the same
// registration.
template <class T>
void SelectableFields(ComponentRegistry::Builder<T> b) {
  // The colours sit one level down, inside `colors`, where a pointer to a member of T cannot
  // reach. This makes a reader that remembers which ColorBlock member to fill and applies it to
  // the component being read.
  auto color = [](Color ColorBlock::*member) {
    return [member](T& s, const json& j, TemplateContext& ctx) { return detail::ReadValue(j, s.colors.*member, ctx); };
  };
  b.Field("interactable", &T::interactable)
      .Field("targetGraphic", &T::targetGraphic)
      .Custom("transition",
              [](T& s, const json& j, TemplateContext&) {
                return EnumField<Selectable::Transition>({"None", "ColorTint"})(s.transition, j);
              })
      .Custom("normalColor", color(&ColorBlock::normalColor))
      .Custom("highlightedColor", color(&ColorBlock::highlightedColor))
      .Custom("pressedColor", color(&ColorBlock::pressedColor))
      .Custom("selectedColor", color(&ColorBlock::selectedColor))
      .Custom("disabledColor", color(&ColorBlock::disabledColor))
      .Custom(
          "colorMultiplier",
          [](T& s, const json& j, TemplateContext& ctx) { return detail::ReadValue(j, s.colors.colorMultiplier, ctx); })
      .Custom("fadeDuration", [](T& s, const json& j, TemplateContext& ctx) {
        return detail::ReadValue(j, s.colors.fadeDuration, ctx);
      });
}

// Adds the fields common to Image, RawImage and Text; like SelectableFields, it works on a copy of
// the caller's builder.
template <class T>
void GraphicFields(ComponentRegistry::Builder<T> b) {
  b.Field("color", &T::color).Field("raycastTarget", &T::raycastTarget).Field("material", &T::material);
}

// An offset applied once the tree's fields are all read, since it depends on pivot,
// anchors and size.
template <void (RectTransform::*Set)(Vector2)>
bool DeferredOffset(RectTransform& rt, const json& j, TemplateContext& ctx) {
  // The value is parsed now, so malformed JSON is reported for this field at once; only the call
  // to the setter is put off.
  Vector2 v;
  if (!detail::ReadValue(j, v, ctx)) return false;
  // The queued step holds a Ref rather than a pointer because the RectTransform may be gone by the
  // time the queue runs; the step then does nothing.
  Ref<RectTransform> ref(&rt);
  ctx.deferred.push_back([ref, v] {
    if (RectTransform* r = ref.get()) (r->*Set)(v);
  });
  // True here means that the value was read and queued, not that the rectangle has changed yet.
  return true;
}

}  // namespace

// Where a component needs a shared field set, its builder is kept in a local variable: the helpers
// return nothing, so a call chain cannot run through them.
void RegisterUiComponents(ComponentRegistry& r) {
  r.Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Custom("anchoredPosition",
              [](RectTransform& rt, const json& j, TemplateContext& ctx) {
                // Goes through the setter as soon as it is read, unlike the two offsets below,
                // which wait in the deferred list.
                Vector2 v;
                if (!detail::ReadValue(j, v, ctx)) return false;
                rt.SetAnchoredPosition(v);
                return true;
              })
      .Custom("offsetMin", DeferredOffset<&RectTransform::SetOffsetMin>)
      .Custom("offsetMax", DeferredOffset<&RectTransform::SetOffsetMax>);

  r.Register<Canvas>("Canvas")
      .Custom("renderMode",
              [](Canvas& c, const json& j, TemplateContext&) {
                // The reader is built, called and dropped within this one expression, and the
                // component's member is passed by reference as its output. The other enum fields
                // follow the same pattern.
                return EnumField<RenderMode>({"ScreenSpaceOverlay", "ScreenSpaceCamera"})(c.renderMode, j);
              })
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting);
  r.Register<CanvasScaler>("CanvasScaler")
      .Custom(
          "uiScaleMode",
          [](CanvasScaler& s, const json& j, TemplateContext&) {
            return EnumField<CanvasScaler::ScaleMode>({"ConstantPixelSize", "ScaleWithScreenSize"})(s.uiScaleMode, j);
          })
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Custom("screenMatchMode",
              [](CanvasScaler& s, const json& j, TemplateContext&) {
                return EnumField<CanvasScaler::ScreenMatchMode>({"MatchWidthOrHeight", "Expand", "Shrink"})(
                    s.screenMatchMode, j);
              })
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("keepReferenceAspect", &CanvasScaler::keepReferenceAspect);
  r.Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  // Has no fields to read, but it must still be registered so that templates can name it.
  r.Register<GraphicRaycaster>("GraphicRaycaster");
  r.Register<FadeAway>("FadeAway").Field("delay", &FadeAway::delay).Field("duration", &FadeAway::duration);
  r.Register<RectMask>("RectMask");
  // A second name for the same class; a template may use either and gets a RectMask.
  r.Register<RectMask>("RectMask2D");

  auto image = r.Register<UiImage>("Image");
  GraphicFields(image);
  image
      .Custom("sprite",
              [](UiImage& img, const json& j, TemplateContext& ctx) {
                // An explicit null clears the sprite and counts as a valid value, which leaves the
                // image a plain colour.
                if (j.is_null()) {
                  img.sprite = nullptr;
                  return true;
                }
                if (!j.is_string()) return false;
                // Once the value is a string the field counts as read, even if no sprite comes of
                // it: without resources in the context, or when nothing is found at the path, the
                // sprite is null and the reader still returns true.
                img.sprite = ctx.resources ? UiImage::LoadSprite(*ctx.resources, j.get<std::string>()) : nullptr;
                return true;
              })
      .Custom("imageType",
              [](UiImage& img, const json& j, TemplateContext&) {
                return EnumField<UiImage::Type>({"Simple", "Sliced", "Filled"})(img.type, j);
              })
      .Custom("fillMethod",
              [](UiImage& img, const json& j, TemplateContext&) {
                return EnumField<UiImage::FillMethod>({"Horizontal", "Vertical"})(img.fillMethod, j);
              })
      .Field("preserveAspect", &UiImage::preserveAspect)
      .Field("fillCenter", &UiImage::fillCenter)
      .Field("fillAmount", &UiImage::fillAmount)
      .Field("fillOrigin", &UiImage::fillOrigin)
      .Field("border", &UiImage::border)
      .Field("pixelsPerUnitMultiplier", &UiImage::pixelsPerUnitMultiplier);

  auto raw = r.Register<RawImage>("RawImage");
  GraphicFields(raw);
  raw.Field("texture", &RawImage::texture).Custom("uvRect", [](RawImage& img, const json& j, TemplateContext&) {
    return ReadRect(j, img.uvRect);
  });

  auto text = r.Register<Text>("Text");
  GraphicFields(text);
  text.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Custom("alignment", [](Text& t, const json& j,
                              TemplateContext&) { return EnumField<TextAnchor>(kAnchorNames)(t.alignment, j); })
      .Field("bold", &Text::bold)
      .Field("wordWrap", &Text::wordWrap)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("font", &Text::font);

  // Button has only the shared fields, so the builder can be passed on directly without a
  // variable.
  SelectableFields(r.Register<Button>("Button"));

  auto slider = r.Register<Slider>("Slider");
  SelectableFields(slider);
  // The "value" reader below writes through the reference from rawValue() and consults neither
  // minValue nor maxValue, so it does not depend on whether those keys were read before it.
  slider.Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Custom("value",
              [](Slider& s, const json& j, TemplateContext& ctx) { return detail::ReadValue(j, s.rawValue(), ctx); })
      .Custom("direction", [](Slider& s, const json& j, TemplateContext&) {
        return EnumField<Slider::Direction>(kDirectionNames)(s.direction, j);
      });

  auto bar = r.Register<Scrollbar>("Scrollbar");
  SelectableFields(bar);
  // As with the slider, "value" and "size" are written straight through references to the stored
  // numbers.
  bar.Field("handleRect", &Scrollbar::handleRect)
      .Custom("value",
              [](Scrollbar& s, const json& j, TemplateContext& ctx) { return detail::ReadValue(j, s.rawValue(), ctx); })
      .Custom("size",
              [](Scrollbar& s, const json& j, TemplateContext& ctx) { return detail::ReadValue(j, s.rawSize(), ctx); })
      .Custom("direction", [](Scrollbar& s, const json& j, TemplateContext&) {
        return EnumField<Scrollbar::Direction>(kDirectionNames)(s.direction, j);
      });

  auto field = r.Register<InputField>("InputField");
  SelectableFields(field);
  field.Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("caretColor", &InputField::caretColor)
      .Field("caretWidth", &InputField::caretWidth)
      .Field("caretBlinkRate", &InputField::caretBlinkRate)
      .Custom("text", [](InputField& f, const json& j, TemplateContext&) {
        // Checked first because converting a JSON value of another type to a string throws. The
        // text then goes through SetText instead of being written to a member.
        if (!j.is_string()) return false;
        f.SetText(j.get<std::string>());
        return true;
      });

  // Builds the same reader for either scrollbar; the member pointer selects which of the two
  // visibility settings it fills.
  auto visibility = [](ScrollRect::ScrollbarVisibility ScrollRect::*member) {
    return [member](ScrollRect& s, const json& j, TemplateContext&) {
      return EnumField<ScrollRect::ScrollbarVisibility>({"Permanent", "AutoHide"})(s.*member, j);
    };
  };
  r.Register<ScrollRect>("ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Custom("movementType",
              [](ScrollRect& s, const json& j, TemplateContext&) {
                return EnumField<ScrollRect::MovementType>({"Unrestricted", "Elastic", "Clamped"})(s.movementType, j);
              })
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
      .Field("verticalScrollbar", &ScrollRect::verticalScrollbar)
      .Custom("horizontalScrollbarVisibility", visibility(&ScrollRect::horizontalScrollbarVisibility))
      .Custom("verticalScrollbarVisibility", visibility(&ScrollRect::verticalScrollbarVisibility));

  r.Register<GridLayoutGroup>("GridLayoutGroup")
      .Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Custom("padding",
              [](GridLayoutGroup& g, const json& j, TemplateContext&) {
                if (!j.is_array() || j.size() != 4) return false;
                // All four elements are checked before anything is written, so padding is never
                // half updated. The check also matters because get<int>() would quietly cut 2.5
                // down to 2 instead of rejecting it.
                for (auto& v : j)
                  if (!v.is_number_integer()) return false;
                // Filled by position, so the order of the JSON array has to match the order in
                // which the padding type declares its members.
                g.padding = {j[0].get<int>(), j[1].get<int>(), j[2].get<int>(), j[3].get<int>()};
                return true;
              })
      .Custom("startCorner",
              [](GridLayoutGroup& g, const json& j, TemplateContext&) {
                return EnumField<GridLayoutGroup::Corner>({"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"})(
                    g.startCorner, j);
              })
      .Custom("childAlignment",
              [](GridLayoutGroup& g, const json& j, TemplateContext&) {
                return EnumField<TextAnchor>(kAnchorNames)(g.childAlignment, j);
              })
      .Custom("constraint",
              [](GridLayoutGroup& g, const json& j, TemplateContext&) {
                return EnumField<GridLayoutGroup::Constraint>({"Flexible", "FixedColumnCount", "FixedRowCount"})(
                    g.constraint, j);
              })
      .Field("constraintCount", &GridLayoutGroup::constraintCount);

  // One reader maker for both axes, in the same way as the scrollbar visibility above.
  auto fit = [](ContentSizeFitter::FitMode ContentSizeFitter::*member) {
    return [member](ContentSizeFitter& f, const json& j, TemplateContext&) {
      return EnumField<ContentSizeFitter::FitMode>({"Unconstrained", "MinSize", "PreferredSize"})(f.*member, j);
    };
  };
  r.Register<ContentSizeFitter>("ContentSizeFitter")
      .Custom("horizontalFit", fit(&ContentSizeFitter::horizontalFit))
      .Custom("verticalFit", fit(&ContentSizeFitter::verticalFit));

  // The frame hooks must be in place before the engine's first frame.
  if (Engine* e = Engine::TryGet(); e && &e->registry() == &r) {
    // Reached only when `r` belongs to the current engine; filling any other registry has no
    // effect on a running engine. The tween manager goes in before the UI so that tweened values
    // are in place when the UI draws; keep this order.
    TweenManager::Install(*e);
    UiSystem::Install(*e);
  }
}

}  // namespace engine
