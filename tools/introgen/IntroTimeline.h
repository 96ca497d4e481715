#pragma once
// The intro clip's format and the moments its animation is built around (seconds).

namespace introgen {

constexpr int kWidth = 450;
constexpr int kHeight = 800;
constexpr int kFps = 30;
constexpr int kFrames = 90;  // 3 s
constexpr double kDuration = double(kFrames) / kFps;

constexpr double kDropStart = 0.10;  // the slime starts falling from above the frame
constexpr double kImpact = 0.58;     // it hits the ground
constexpr double kLettersStart = 1.00;
constexpr double kLetterStagger = 0.07;
constexpr double kShineStart = 2.05;
constexpr double kShineEnd = 2.55;
constexpr double kBlinkStart = 2.30;
constexpr double kBlinkEnd = 2.48;

}  // namespace introgen
