#pragma once
// A cool-down label: setting LastTimeInSeconds starts a countdown to now + that many
// seconds (UTC), and the label shows the remaining time, refreshed about once a second
// while not Paused: "MM:SS" under an hour, "HH:MM:SS" (total hours) from an hour on,
// "00:00" once nothing remains. When the time is up DoWhenCountFinish runs once. Main
// thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace Orva::Utils {

class CountDownLabel : public engine::Component {
 public:
  engine::Ref<engine::Text> _cooldownLabel;  // set in the layout
  std::function<void()> DoWhenCountFinish;
  bool Paused = false;

  // Starts a countdown of `seconds` from now.
  void LastTimeInSeconds(int64_t seconds);
  // What remains, in milliseconds (negative once over).
  int64_t CoolDownRemainTime() const { return _coolDownRemainTime; }
  bool countFinished() const { return _countFinish; }

  void Start() override;
  void Update() override;

  // The label text for a remaining span of `milliseconds`.
  static std::string FormatRemaining(int64_t milliseconds);

 private:
  void UpdateLabel();

  int64_t _endTime = 0;             // UTC, milliseconds since 1970
  int64_t _coolDownRemainTime = 0;  // milliseconds
  int64_t _lastTime = 0;            // UTC of the last label update
  bool _countFinish = false;
};

}  // namespace Orva::Utils
