#pragma once
// One row of the design panel: a slider and a text field for one soft-body parameter
// of the played slime. The slider's range (set in the scene) bounds what the row can
// write. At wake-up the row listens to its slider (updateValue) and to the end of an
// edit of its text field (a number typed there moves the slider). Main thread only.

#include <string>

#include "engine/core/Component.h"

namespace engine {
class InputField;
class Slider;
}  // namespace engine

class ParamController : public engine::Component {
 public:
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::InputField> textField;
  int paramIndex = 0;  // 0 force, 1 forceOffset, 2 springForce, 3 damping, 4 uniformScale, 5 sigma
  float value = 0;     // the value the row shows
  std::string text;    // the text the row's field shows

  void Awake() override;
  void OnDestroy() override;

  // Shows `v` in the text field and moves the slider there, without writing anything
  // to the slime (only a user's move of the slider, or a number typed in the field,
  // writes through updateValue).
  void setParam(float v);
  // The slider moved to `v`: shows it and writes it to the slime.
  void updateValue(float v);
  // Writes the slider's value (the shown value without a slider) to the scene's
  // play controller (ChangeSlimeParam).
  void syncValueToPanel();

  // Significant digits the row's pill shows.
  static constexpr int kShownDigits = 4;

  // General number format: at most `digits` significant digits, no trailing zeros.
  static std::string NumberText(float v, int digits = 7);
  // What the row's pill shows for `v`: rounded to kShownDigits digits ("375.4").
  static std::string ShownText(float v) { return NumberText(v, kShownDigits); }

  static void Register(engine::ComponentRegistry& registry);

 private:
  void ShowText(float v);
  void OnEndEdit(const std::string& typed);

  int sliderListener_ = 0;
  int fieldListener_ = 0;
};
