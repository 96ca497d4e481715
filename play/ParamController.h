#pragma once
// One row of the design panel: edits one soft-body parameter of the played slime.

#include <string>

#include "engine/core/Component.h"

class ParamController : public engine::Component {
 public:
  int paramIndex = 0;  // 0 force, 1 forceOffset, 2 springForce, 3 damping, 4 uniformScale, 5 sigma
  float value = 0;     // what the row shows (slider position)
  std::string text;    // what the row's text field shows

  // Shows `v` without writing it to the slime.
  void setParam(float v);
  // The slider moved: shows `v` and writes it to the slime.
  void updateValue(float v);
  void syncValueToPanel();

  static void Register(engine::ComponentRegistry& registry);
};
