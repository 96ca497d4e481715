#pragma once
// The launch intro, drawn in software: a glossy slime drops onto a pastel stage,
// squashes, springs back and wobbles, opens its eyes, and the word "slimetoy" pops in
// letter by letter under it, with a shine and a few sparkles at the end. Render(t)
// is a pure function of t (seconds), so every frame comes out the same on every run.

#include <glm/glm.hpp>
#include <string>

#include "tools/introgen/FloatCanvas.h"
#include "tools/introgen/RoundFont.h"

namespace introgen {

class IntroScene {
 public:
  IntroScene(int width, int height);

  // Draws the whole frame at `t` seconds into `canvas` (width x height).
  void Render(double t, FloatCanvas& canvas) const;

 private:
  // Where the slime is and how it is deformed at some moment.
  struct Pose {
    glm::vec2 base{0};  // bottom centre, pixels
    float sx = 1, sy = 1;
    float wobble2 = 0, wobble3 = 0;  // radial wobble amplitudes (fractions)
    float eyesOpen = 0;              // 0 shut ... 1 open (overshoots while popping)
  };
  Pose PoseAt(double t) const;

  void DrawBackground(double t, FloatCanvas& canvas) const;
  void DrawShadowAndRing(double t, const Pose& pose, FloatCanvas& canvas) const;
  void DrawSlime(const Pose& pose, FloatCanvas& canvas) const;
  void DrawDroplets(double t, FloatCanvas& canvas) const;
  void DrawLetters(double t, FloatCanvas& canvas) const;
  void DrawSparkles(double t, FloatCanvas& canvas) const;

  // Radius of the slime's outline in direction `theta`, in body units.
  float EdgeRadius(float theta, const Pose& pose) const;

  int width_;
  int height_;
  float groundY_;
  float bodyRadius_;  // pixels: half the resting width
  float baseline_;
  float unit_;  // pixels per font unit
  RoundFont font_;
  std::string word_ = "slimetoy";
};

}  // namespace introgen
