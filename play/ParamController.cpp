#include "play/ParamController.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/util/Log.h"
#include "play/SlimeController.h"

std::string ParamController::NumberText(float v, int digits) {
  if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
  char buf[32];
  // The shortest text that reads back to the same float, up to `digits` digits; an
  // exponent only when that many digits need one.
  for (int precision = 1; precision <= digits; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, double(v));
    std::string_view shown(buf);
    float back = 0;
    auto r = std::from_chars(shown.data(), shown.data() + shown.size(), back);
    if (r.ec == std::errc() && back == v && shown.find('e') == std::string_view::npos) break;
  }
  return buf;
}

void ParamController::Awake() {
  // The listeners capture a Ref instead of `this`, and check it on each call, so a late event
  // finds null once the row is gone.
  engine::Ref<ParamController> self(this);
  if (engine::Slider* s = slider.get())
    sliderListener_ = s->onValueChanged.AddListener([self](float v) {
      if (ParamController* p = self.get()) p->updateValue(v);
    });
  if (engine::InputField* f = textField.get())
    fieldListener_ = f->onEndEdit.AddListener([self](const std::string& typed) {
      if (ParamController* p = self.get()) p->OnEndEdit(typed);
    });
}

void ParamController::OnDestroy() {
  // An id of 0 counts as never added.
  if (engine::Slider* s = slider.get(); s && sliderListener_) s->onValueChanged.RemoveListener(sliderListener_);
  if (engine::InputField* f = textField.get(); f && fieldListener_) f->onEndEdit.RemoveListener(fieldListener_);
}

void ParamController::ShowText(float v) {
  text = ShownText(v);
  if (engine::InputField* f = textField.get()) f->SetText(text);
}

void ParamController::setParam(float v) {
  ShowText(v);
  value = v;
  // Laying the row out is not an edit: a value outside the slider's range stays on the
  // slime as it is, the handle only goes to the nearest end.
  if (engine::Slider* s = slider.get()) s->SetValue(v, false);
}

void ParamController::updateValue(float v) {
  value = v;
  ShowText(v);
  syncValueToPanel();
}

void ParamController::syncValueToPanel() {
  float v = slider ? slider->value() : value;
  SlimeController* c = SlimeController::Instance();
  // Falls back to a search of the world when no instance is set; if that finds nothing, the value
  // stays in the row only.
  if (!c) c = engine::Engine::Get().world().FindObjectOfType<SlimeController>();
  if (c) c->ChangeSlimeParam(paramIndex, v);
}

void ParamController::OnEndEdit(const std::string& typed) {
  float v = 0;
  const char* first = typed.data();
  const char* last = first + typed.size();
  while (first < last && *first == ' ') ++first;
  // from_chars takes no leading plus, so it is skipped by hand.
  if (first < last && *first == '+') ++first;
  auto r = std::from_chars(first, last, v);
  // The whole rest must be one number: "1.5x", "2 " and an empty text are refused, and the finite
  // test stops "inf" and "nan", which from_chars accepts.
  if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) {
    engine::Log::Info("Design panel: '" + typed + "' is not a number; the value stays");
    ShowText(slider ? slider->value() : value);
    return;
  }
  // A slider that moves reaches updateValue through its listener, so this branch returns without
  // calling it; a second call would write to the slime twice.
  if (engine::Slider* s = slider.get()) {
    float before = s->value();
    s->SetValue(v);
    // Unchanged (or clamped to the same end): show what the slider holds.
    if (s->value() == before) ShowText(before);
    return;
  }
  updateValue(v);
}

void ParamController::Register(engine::ComponentRegistry& registry) {
  registry.Register<ParamController>("ParamController")
      .Field("slider", &ParamController::slider)
      .Field("textField", &ParamController::textField)
      .Field("paramIndex", &ParamController::paramIndex);
}
