/*
 * Paints one frame of the intro into a float canvas, back to front. Render derives a Pose for the
 * slime from the time, then lays background, shadow and impact ring, slime, droplets, letters and
 * sparkles over one another, so the order of the calls decides what covers what. Nothing is kept
 * between frames: motion comes from closed formulas of time and scattered details from a fixed
 * hash. Most shapes turn a signed distance into pixel coverage for smooth edges. Canvas y points
 * down while body, glyph and light coordinates point up, so the shading code flips y.
 */
#include "tools/introgen/IntroScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/introgen/IntroTimeline.h"
#include "tools/introgen/Sdf.h"

namespace introgen {
namespace {

using glm::vec2;
using glm::vec3;
using Sdf::Coverage;
using Sdf::kPi;
using Sdf::Smoothstep;

// Palette (sRGB).
const vec3 kSkyTop(1.000f, 0.906f, 0.953f);
const vec3 kSkyBottom(0.855f, 0.863f, 1.000f);
const vec3 kWhite(1.0f);
const vec3 kSlimePink(1.000f, 0.520f, 0.800f);
const vec3 kSlimePurple(0.640f, 0.380f, 0.990f);
const vec3 kSlimeDeep(0.470f, 0.250f, 0.800f);
const vec3 kFace(0.235f, 0.120f, 0.330f);
const vec3 kFaceLow(0.430f, 0.250f, 0.600f);
const vec3 kBlush(1.000f, 0.400f, 0.650f);
const vec3 kShadow(0.420f, 0.240f, 0.560f);
const vec3 kLetterTop(1.000f, 0.470f, 0.770f);
const vec3 kLetterBottom(0.610f, 0.360f, 0.980f);
const vec3 kLetterSide(0.520f, 0.260f, 0.790f);
const vec3 kAccent(0.330f, 0.860f, 0.760f);
const vec3 kSparkleGlow(1.000f, 0.560f, 0.860f);

// Light from the upper left, in a y-up frame looking down -z.
const vec3 kLight = glm::normalize(vec3(-0.50f, 0.68f, 0.55f));
// Halfway between the light and a viewer straight in front. One constant is enough for Specular
// because the view direction is fixed.
const vec3 kHalfway = glm::normalize(kLight + vec3(0, 0, 1));

constexpr float kBodyCentre = 0.82f;  // centre of the body above its base, body units
constexpr float kOutline = 0.13f;     // white letter outline, font units
constexpr float kLetterGap = 0.09f;   // font units

// Deterministic noise in [0, 1) for scattering decorations.
float Hash(uint32_t n) {
  n = (n ^ 61u) ^ (n >> 16);
  n *= 9u;
  n ^= n >> 4;
  n *= 0x27d4eb2du;
  n ^= n >> 15;
  // A float holds 24 bits exactly, so the largest result is 16777215/16777216 and cannot round up
  // to 1.
  return float(n & 0xffffffu) / float(0x1000000);
}

struct Box {
  int x0, y0, x1, y1;  // inclusive-exclusive, clamped to the canvas
};
// Pads the far side by a pixel and clamps to the canvas. For a shape well off the canvas the start
// is not below the end, so the caller's loops do not run.
Box Clip(float x0, float y0, float x1, float y1, const FloatCanvas& c) {
  return {std::max(0, int(std::floor(x0))), std::max(0, int(std::floor(y0))),
          std::min(c.width(), int(std::ceil(x1)) + 1), std::min(c.height(), int(std::ceil(y1)) + 1)};
}

// Half-Lambert diffuse and a Blinn highlight for a surface normal `n`.
float Diffuse(const vec3& n) { return std::clamp(glm::dot(n, kLight) * 0.5f + 0.5f, 0.0f, 1.0f); }
float Specular(const vec3& n, float power) { return std::pow(std::max(0.0f, glm::dot(n, kHalfway)), power); }

// A glossy little ball (droplets): shaded sphere with a highlight.
void DrawBall(FloatCanvas& canvas, vec2 centre, float radius, float alpha) {
  // Droplets shrink to nothing at the end of their life; leaving here also keeps the division by
  // radius away from zero.
  if (radius <= 0.3f || alpha <= 0) return;
  Box b = Clip(centre.x - radius - 1, centre.y - radius - 1, centre.x + radius + 1, centre.y + radius + 1, canvas);
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      vec2 p = (vec2(x + 0.5f, y + 0.5f) - centre) / radius;
      float dist = (glm::length(p) - 1) * radius;
      float cov = Coverage(dist);
      if (cov <= 0) continue;
      vec2 q = vec2(p.x, -p.y);
      // Anti-aliased rim pixels lie slightly outside the unit circle; the cap keeps the square
      // root below from getting a negative number.
      float q2 = std::min(1.0f, glm::dot(q, q));
      vec3 n(q.x, q.y, std::sqrt(1 - q2));
      vec3 base = glm::mix(kSlimePurple, kSlimePink, Smoothstep(-0.8f, 0.8f, q.y));
      vec3 col = base * (0.70f + 0.45f * Diffuse(n)) + kWhite * (0.85f * Specular(n, 50));
      canvas.Blend(x, y, col, cov * alpha);
    }
}

// A four-pointed twinkle of `size` pixels with a soft glow, `amount` 0..1.
void DrawSparkle(FloatCanvas& canvas, vec2 centre, float size, float amount, float spin) {
  if (amount <= 0 || size <= 0.5f) return;
  float s = size * amount;
  float reach = s * 1.2f + 2;
  Box b = Clip(centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach, canvas);
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      vec2 p = Sdf::Rotate(vec2(x + 0.5f, y + 0.5f) - centre, spin);
      // f is 1 on a curve that reaches s pixels along the axes but only s/4 in x and y on the
      // diagonals, which makes the four thin points. With s = 24 the tips are 24 pixels out and
      // the diagonal edge is at (6, 6).
      float f = (std::sqrt(std::fabs(p.x)) + std::sqrt(std::fabs(p.y))) / std::sqrt(s);
      // The star's edge is about (1 - f) * s / 2 pixels from here near its arms.
      float star = std::clamp((1 - f) * s * 0.5f + 0.5f, 0.0f, 1.0f);
      float glow = std::exp(-glm::dot(p, p) / (0.10f * s * s));
      canvas.Blend(x, y, kSparkleGlow, 0.45f * glow * amount);
      canvas.Blend(x, y, kWhite, star * std::min(1.0f, amount * 1.5f));
    }
}

}  // namespace

IntroScene::IntroScene(int width, int height)
    : width_(width),
      height_(height),
      groundY_(height * 0.600f),
      bodyRadius_(width * 0.267f),
      baseline_(height * 0.752f),
      unit_(width * 0.1244f) {}

float IntroScene::EdgeRadius(float theta, const Pose& pose) const {
  float c = std::cos(theta), s = std::sin(theta);
  // Round on top, flatter where it sits.
  float n = 2.0f + 1.2f * Smoothstep(0.15f, -0.9f, s);
  // A superellipse solved for its radius, with the exponent going from 2 on top to 3.2 near the
  // bottom. Sideways the radius is 1; straight down it is kBodyCentre, which puts the lowest point
  // exactly at the body's base.
  float r = std::pow(std::pow(std::fabs(c), n) + std::pow(std::fabs(s) / kBodyCentre, n), -1.0f / n);
  // A narrow bump lifts the crown: straight up the radius goes from 0.82 to about 0.877, and at
  // the sides the bump has faded out.
  float fromTop = (theta - kPi / 2) / 0.42f;
  r *= 1 + 0.07f * std::exp(-fromTop * fromTop);
  // Wobble fades towards the base so the slime stays on the ground.
  float wobble = pose.wobble2 * std::cos(2 * theta) + pose.wobble3 * std::sin(3 * theta + 0.6f);
  r *= 1 + wobble * (0.5f + 0.5f * s);
  return r;
}

IntroScene::Pose IntroScene::PoseAt(double t) const {
  Pose pose;
  pose.base = {width_ * 0.5f, -height_ * 0.5f};
  const float startY = -20;
  const float fallTime = float(kImpact - kDropStart);
  // Chosen so that a fall from rest at startY reaches groundY_ exactly at kImpact. With a height
  // of 800 that is 500 pixels in 0.48 s, about 4340 pixels/s².
  const float gravity = 2 * (groundY_ - startY) / (fallTime * fallTime);
  const float impactSpeed = gravity * fallTime;
  const float fallStretch = 0.30f;
  if (t < kDropStart) return pose;
  if (t < kImpact) {
    float tf = float(t - kDropStart);
    pose.base.y = startY + 0.5f * gravity * tf * tf;
    float s = fallStretch * Smoothstep(0, 1, gravity * tf / impactSpeed);
    pose.sy = 1 + s;
    // Gets thinner as it gets taller, and wider when squashed: sy = 1.3 gives sx of about 0.87. An
    // exponent of -0.5 would keep a round body's volume constant, and this is close to it.
    pose.sx = std::pow(pose.sy, -0.55f);
    return pose;
  }
  float tau = float(t - kImpact);
  pose.base.y = groundY_;
  // Damped spring that starts stretched from the fall and is driven hard into a squash.
  const float w0 = 2 * kPi * 2.6f, zeta = 0.27f, v0 = 9.0f;
  const float decay = zeta * w0, wd = w0 * std::sqrt(1 - zeta * zeta);
  // Solves the spring for its start conditions: at tau = 0 the offset is a, equal to the stretch
  // at the end of the fall, so the shape does not jump, and its rate of change is -v0, which
  // drives it into the squash. Changing fallStretch keeps both ends joined.
  const float a = fallStretch, b = (-v0 + decay * a) / wd;
  float s = std::exp(-decay * tau) * (a * std::cos(wd * tau) + b * std::sin(wd * tau));
  // Then it breathes.
  s += 0.018f * Smoothstep(0.9f, 1.5f, tau) * std::sin(2 * kPi * 0.95f * (tau - 0.9f));
  pose.sy = 1 + s;
  pose.sx = std::pow(pose.sy, -0.55f);
  float fade = std::exp(-2.6f * tau);
  pose.wobble2 = 0.055f * fade * std::sin(2 * kPi * 3.1f * tau);
  pose.wobble3 = 0.030f * fade * std::sin(2 * kPi * 4.3f * tau + 1.0f);
  // The ease clamps its input, so the eyes stay shut until 0.20 s after impact and reach 1 at 0.40
  // s, going past 1 on the way.
  float open = Sdf::EaseOutBack(float((tau - 0.20) / 0.20), 2.2f);
  if (t > kBlinkStart && t < kBlinkEnd) {
    float k = float((t - kBlinkStart) / (kBlinkEnd - kBlinkStart));
    // The factor is 1 at both ends of the blink and 0 halfway, at t = 2.39, so the eyes close and
    // reopen without a jump.
    open *= 1 - std::sin(kPi * k);
  }
  pose.eyesOpen = open;
  return pose;
}

void IntroScene::Render(double t, FloatCanvas& canvas) const {
  Pose pose = PoseAt(t);
  // Has to come first: it overwrites the pixels instead of blending, which is also why the canvas
  // needs no clearing between frames. It writes through the unchecked At, so the canvas must have
  // the size given to the constructor.
  DrawBackground(t, canvas);
  DrawShadowAndRing(t, pose, canvas);
  DrawSlime(pose, canvas);
  DrawDroplets(t, canvas);
  DrawLetters(t, canvas);
  DrawSparkles(t, canvas);
}

void IntroScene::DrawBackground(double t, FloatCanvas& canvas) const {
  const vec2 glowCentre(width_ * 0.5f, groundY_ - bodyRadius_ * 0.9f);
  const float glowRadius = width_ * 0.85f;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      float gx = (x + 0.5f) / width_, gy = (y + 0.5f) / height_;
      vec3 col = glm::mix(kSkyTop, kSkyBottom, Smoothstep(0.0f, 1.0f, 0.85f * gy + 0.15f * (1 - gx)));
      float d = glm::length(vec2(x + 0.5f, y + 0.5f) - glowCentre) / glowRadius;
      float glow = std::max(0.0f, 1 - d);
      col = glm::mix(col, kWhite, 0.55f * glow * glow);
      canvas.At(x, y) = col;
    }

  // Two big soft discs for depth, drifting slowly.
  struct Disc {
    vec2 centre;
    float radius;
    vec3 color;
    float alpha;
  };
  const float drift = float(t) * 6;
  const Disc discs[] = {
      {{width_ * 0.92f, height_ * 0.13f + drift}, width_ * 0.36f, kWhite, 0.30f},
      {{width_ * 0.04f, height_ * 0.93f - drift}, width_ * 0.46f, vec3(1.0f, 0.80f, 0.92f), 0.35f},
  };
  for (const Disc& disc : discs) {
    Box b = Clip(disc.centre.x - disc.radius, disc.centre.y - disc.radius, disc.centre.x + disc.radius,
                 disc.centre.y + disc.radius, canvas);
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) {
        float dist = glm::length(vec2(x + 0.5f, y + 0.5f) - disc.centre) - disc.radius;
        canvas.Blend(x, y, disc.color, disc.alpha * Coverage(dist));
      }
  }

  // Floating bubbles.
  for (uint32_t i = 0; i < 16; ++i) {
    // Each bubble uses seven hash inputs of its own, i * 7 + 1 to i * 7 + 7, so its properties do
    // not repeat its neighbour's. Multiplying two hashes favours small radii within the range of 5
    // to 25 pixels.
    float radius = 5 + 20 * Hash(i * 7 + 1) * Hash(i * 7 + 2);
    float speed = 14 + 30 * Hash(i * 7 + 3);
    float x = width_ * Hash(i * 7 + 4);
    float y = height_ * (0.05f + 1.0f * Hash(i * 7 + 5)) - speed * float(t);
    float sway = 8 * std::sin(float(t) * (1.2f + Hash(i * 7 + 6)) + 6.283f * Hash(i * 7 + 7));
    vec2 centre(x + sway, y);
    Box b = Clip(centre.x - radius - 2, centre.y - radius - 2, centre.x + radius + 2, centre.y + radius + 2, canvas);
    for (int py = b.y0; py < b.y1; ++py)
      for (int px = b.x0; px < b.x1; ++px) {
        vec2 p = vec2(px + 0.5f, py + 0.5f) - centre;
        float dist = glm::length(p) - radius;
        float inside = Coverage(dist);
        if (inside <= 0) continue;
        // The rim is a band centred 1.2 pixels inside the edge and 0.9 to either side, so it runs
        // from 0.3 to 2.1 pixels in.
        float rim = Coverage(std::fabs(dist + 1.2f) - 0.9f);
        canvas.Blend(px, py, kWhite, 0.16f * inside + 0.45f * rim);
        vec2 spot = p - vec2(-0.38f, -0.38f) * radius;
        float spotDist = glm::length(spot) - radius * 0.22f;
        canvas.Blend(px, py, kWhite, 0.65f * Coverage(spotDist));
      }
  }
}

void IntroScene::DrawShadowAndRing(double t, const Pose& pose, FloatCanvas& canvas) const {
  const float r = bodyRadius_;
  float height = groundY_ - pose.base.y;
  // Zero until the base is within 60% of the frame height of the ground, then 1 at contact. Before
  // the drop the base is far above the frame, so no shadow shows; with the base halfway down that
  // range, near is 0.5 and alpha 0.08.
  float near = std::clamp(1 - height / (height_ * 0.6f), 0.0f, 1.0f);
  if (near > 0) {
    vec2 radii(r * pose.sx * (0.55f + 0.5f * near), r * 0.15f * (0.6f + 0.4f * near));
    vec2 centre(width_ * 0.5f, groundY_ + 2);
    float alpha = 0.32f * near * near;
    Box b = Clip(centre.x - radii.x * 1.2f, centre.y - radii.y * 1.2f, centre.x + radii.x * 1.2f,
                 centre.y + radii.y * 1.2f, canvas);
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) {
        float e = glm::length((vec2(x + 0.5f, y + 0.5f) - centre) / radii);
        canvas.Blend(x, y, kShadow, alpha * (1 - Smoothstep(0.45f, 1.0f, e)));
      }
  }

  float tau = float(t - kImpact);
  const float ringLife = 0.5f;
  if (tau >= 0 && tau < ringLife) {
    float k = tau / ringLife;
    // Cubic ease-out: the ring shoots outwards and slows down, from 1 to 1.95 body radii, while it
    // thins from 3 to 0.5 pixels either side of its line and fades to nothing.
    float grow = 1 - (1 - k) * (1 - k) * (1 - k);
    vec2 radii(r * (1.0f + 0.95f * grow), r * 0.22f * (1.0f + 0.95f * grow));
    float halfWidth = 0.5f + 2.5f * (1 - k);
    vec2 centre(width_ * 0.5f, groundY_ + 2);
    Box b =
        Clip(centre.x - radii.x - 6, centre.y - radii.y - 6, centre.x + radii.x + 6, centre.y + radii.y + 6, canvas);
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) {
        float d = std::fabs(Sdf::Ellipse(vec2(x + 0.5f, y + 0.5f) - centre, radii)) - halfWidth;
        canvas.Blend(x, y, kWhite, 0.75f * (1 - k) * Coverage(d));
      }
  }
}

void IntroScene::DrawSlime(const Pose& pose, FloatCanvas& canvas) const {
  const float r = bodyRadius_;
  const float sx = pose.sx, sy = pose.sy;
  Box b = Clip(pose.base.x - r * sx * 1.35f, pose.base.y - r * sy * 2.0f, pose.base.x + r * sx * 1.35f, pose.base.y + 2,
               canvas);
  // One pixel in body units, for the face's edges.
  const float pixel = 1.0f / (r * std::min(sx, sy));
  const float open = pose.eyesOpen;

  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      // Undoes position and squash, so the outline and the face are defined once on the resting
      // body and deform with it. y is flipped to point up, with 0 at the base.
      vec2 local((x + 0.5f - pose.base.x) / (r * sx), (pose.base.y - (y + 0.5f)) / (r * sy));
      vec2 rel = local - vec2(0, kBodyCentre);
      float rho = glm::length(rel);
      float theta = std::atan2(rel.y, rel.x);
      float edge = EdgeRadius(theta, pose);
      // Pixels per body unit in this direction. sx and sy differ while the slime is deformed, and
      // a single scale would make its edge blurry on one axis and hard on the other.
      float scale = r * glm::length(vec2(sx * std::cos(theta), sy * std::sin(theta)));
      float cover = Coverage((rho - edge) * scale);
      if (cover <= 0) continue;

      // A soft dome over the outline.
      float q = std::min(rho / edge, 1.0f);
      vec2 dir = rho > 1e-6f ? rel / rho : vec2(0);
      // The squares of the two parts add up to almost 1 (0.92 squared is about 0.85), and at the
      // rim z is still about 0.39, so the edge never turns fully away from the viewer. The
      // direction above is zeroed at the very centre, where it is undefined.
      vec3 n = glm::normalize(vec3(dir * q * 0.92f, std::sqrt(std::max(0.0f, 1 - 0.85f * q * q))));
      vec3 base = glm::mix(kSlimePurple, kSlimePink, Smoothstep(-0.85f, 0.45f, rel.y));
      vec3 col = base * (0.66f + 0.46f * Diffuse(n));
      // Light through the jelly brightens the middle; the edge is denser.
      col += vec3(1.0f, 0.72f, 0.92f) * (0.20f * std::pow(n.z, 3.0f));
      // The darkening is uneven: 0.45 at the far left of the rim, 0.27 on the right half. Colours
      // may pass 1 in these steps, as the canvas clamps only when converted.
      col = glm::mix(col, kSlimeDeep, 0.45f * Smoothstep(0.82f, 1.0f, q) * (0.6f + 0.4f * std::max(0.0f, -dir.x)));
      // Bounce light from the floor along the lower rim.
      col += vec3(1.0f, 0.80f, 0.98f) * (0.22f * Smoothstep(0.70f, 0.98f, q) * std::max(0.0f, -dir.y));
      col += kWhite * (0.45f * Specular(n, 70));

      // Painted gloss: a long soft streak and a sharp dot on the upper left, and a thin
      // reflection on the lower right.
      vec2 streak = Sdf::Rotate(rel - vec2(-0.45f, 0.38f), -0.85f);
      float streakE = glm::length(streak / vec2(0.30f, 0.11f));
      col = glm::mix(col, kWhite, 0.85f * (1 - Smoothstep(0.45f, 1.0f, streakE)));
      float dotDist = (glm::length(rel - vec2(-0.16f, 0.70f)) - 0.055f) / pixel;
      col = glm::mix(col, kWhite, 0.92f * Coverage(dotDist));
      float lowerRight = Smoothstep(0.80f, 0.88f, q) * (1 - Smoothstep(0.92f, 0.97f, q)) *
                         Smoothstep(-0.05f, 0.35f, dir.x) * Smoothstep(-0.05f, 0.45f, -dir.y);
      col = glm::mix(col, kWhite, 0.38f * lowerRight);

      // Face.
      vec2 face = rel - vec2(0, 0.10f);
      // Collects the nearer of both cheeks and is applied once after the loop. Starting at 1 means
      // no blush, since the fade ends there.
      float blushE = 1;
      for (float side : {-1.0f, 1.0f}) {
        vec2 eye(side * 0.34f, 0.0f);
        vec2 blush(side * 0.57f, -0.15f);
        blushE = std::min(blushE, glm::length((face - blush) / vec2(0.135f, 0.068f)));
        // The switch to an arch also keeps the open eye's height from reaching zero, which both
        // the ellipse distance and the gradient divide by. In the blink it happens from about t =
        // 2.355 to 2.425.
        if (open < 0.18f) {
          // Shut, content: a little arch.
          float d = (Sdf::Arc(face, eye - vec2(0, 0.03f), 0.075f, 0.35f, kPi - 0.35f) - 0.024f) / pixel;
          col = glm::mix(col, kFace, Coverage(d));
        } else {
          vec2 radii(0.088f, 0.135f * open);
          float d = Sdf::Ellipse(face - eye, radii) / pixel;
          vec3 eyeCol = glm::mix(kFace, kFaceLow, Smoothstep(0.2f, -1.0f, (face.y - eye.y) / radii.y));
          col = glm::mix(col, eyeCol, Coverage(d));
          // Eye highlights appear at open = 0.45 and have full size from about 0.78, so a nearly
          // shut eye has none.
          float sparkle = std::clamp((open - 0.45f) * 3, 0.0f, 1.0f);
          if (sparkle > 0) {
            float big = (glm::length(face - eye - vec2(0.030f, 0.048f * open)) - 0.036f * sparkle) / pixel;
            float small = (glm::length(face - eye - vec2(-0.028f, -0.055f * open)) - 0.016f * sparkle) / pixel;
            col = glm::mix(col, kWhite, std::max(Coverage(big), 0.85f * Coverage(small)));
          }
        }
      }
      col = glm::mix(col, kBlush, 0.50f * (1 - Smoothstep(0.5f, 1.0f, blushE)));
      // The angles run from 207 to 333 degrees with y up, the lower part of the circle, which
      // makes a smile.
      float mouth = (Sdf::Arc(face, vec2(0, -0.02f), 0.085f, kPi * 1.15f, kPi * 1.85f) - 0.022f) / pixel;
      col = glm::mix(col, kFace, Coverage(mouth));

      canvas.Blend(x, y, col, cover);
    }
}

void IntroScene::DrawDroplets(double t, FloatCanvas& canvas) const {
  float tau = float(t - kImpact);
  const float life = 0.62f;
  if (tau < 0 || tau > life) return;
  const float gravity = height_ * 3.2f;
  for (uint32_t i = 0; i < 8; ++i) {
    float side = i % 2 ? 1.0f : -1.0f;
    // Droplets start just beside the body, at 0.95 to 1.30 radii from the middle, alternating left
    // and right. Upward speeds are negative because canvas y points down.
    float start = side * bodyRadius_ * (0.95f + 0.35f * Hash(100 + i));
    vec2 origin(width_ * 0.5f + start, groundY_ - 10);
    vec2 velocity(side * (150 + 300 * Hash(200 + i)), -(420 + 380 * Hash(300 + i)));
    float delay = 0.03f * Hash(400 + i);
    float tt = tau - delay;
    if (tt <= 0) continue;
    vec2 p = origin + velocity * tt + vec2(0, 0.5f * gravity * tt * tt);
    // Dividing by the life left after the delay makes k reach 1 at tau = life whatever the delay,
    // so the droplets shrink to zero together and none vanishes abruptly at the early return.
    float k = tt / (life - delay);
    float radius = (6 + 7 * Hash(500 + i)) * (1 - k * k);
    DrawBall(canvas, p, radius, 1.0f);
  }
}

void IntroScene::DrawLetters(double t, FloatCanvas& canvas) const {
  struct Placed {
    const RoundFont::Glyph* glyph;
    vec2 pivot;  // baseline centre, pixels (after the drop)
    float sx, sy;
    bool visible;
  };
  std::vector<Placed> letters;
  // Width and the loop below both skip letters the font lacks, so the word stays centred. At 450
  // pixels wide, 6.69 units of about 56 pixels leave margins of about 38.
  float x = (width_ - font_.Width(word_, kLetterGap) * unit_) * 0.5f;
  for (size_t k = 0; k < word_.size(); ++k) {
    const RoundFont::Glyph* g = font_.Find(word_[k]);
    if (!g) continue;
    float tau = float(t - (kLettersStart + kLetterStagger * double(k)));
    Placed p{g, vec2(x + g->advance * unit_ * 0.5f, baseline_), 1, 1, tau > 0};
    if (p.visible) {
      // Starts at 0, overshoots to about 1.18 after 0.26 s and settles at 1. squish trades width
      // for height on top of it, and the letter drops the last 38 pixels onto the baseline
      // meanwhile.
      float pop = 1 - std::exp(-6.5f * tau) * std::cos(2 * kPi * 1.9f * tau);
      float squish = 0.14f * std::exp(-5.0f * tau) * std::sin(2 * kPi * 2.4f * tau);
      p.sx = std::max(0.0f, pop * (1 - squish));
      p.sy = std::max(0.0f, pop * (1 + squish));
      p.pivot.y -= 38 * std::exp(-9.0f * tau);
      // Scales this small are skipped because the drawing below divides by them.
      p.visible = p.sx > 0.02f && p.sy > 0.02f;
    }
    // Invisible letters are stored too and still advance x, so the visible ones keep their final
    // places while the word fills up.
    letters.push_back(p);
    x += (g->advance + kLetterGap) * unit_;
  }
  const float textLeft = (width_ - font_.Width(word_, kLetterGap) * unit_) * 0.5f;
  const float textRight = width_ - textLeft;

  // Layers of the whole word one after another so outlines never cover a neighbour's
  // face: soft shadow, side, white outline, face.
  enum Layer { Shadow, Side, Outline, Face };
  for (int layer = Shadow; layer <= Face; ++layer) {
    const float depth = layer == Shadow ? 0.30f : layer == Side ? 0.12f : 0.0f;
    for (const Placed& p : letters) {
      if (!p.visible) continue;
      // The offset grows with the letter, so a popping letter keeps its shadow under it.
      const float drop = depth * unit_ * p.sy;
      const RoundFont::Glyph& g = *p.glyph;
      float halfW = (g.advance * 0.5f + kOutline + 0.3f) * unit_ * p.sx;
      // The box must hold the outline of the tallest and lowest letters: l reaches 1.45 + 0.13 +
      // 0.13 = 1.71 units up and the tail of y 0.64 down.
      Box b = Clip(p.pivot.x - halfW, p.pivot.y - 1.75f * unit_ * p.sy + drop, p.pivot.x + halfW,
                   p.pivot.y + 0.85f * unit_ * p.sy + drop, canvas);
      const float pixel = 1.0f / (unit_ * std::min(p.sx, p.sy));
      for (int py = b.y0; py < b.y1; ++py)
        for (int px = b.x0; px < b.x1; ++px) {
          // Back to glyph space: x from 0 to the advance, y up from the baseline. The pivot is the
          // baseline centre, so a popping letter grows from there.
          vec2 local((px + 0.5f - p.pivot.x) / (unit_ * p.sx) + g.advance * 0.5f,
                     (p.pivot.y + drop - (py + 0.5f)) / (unit_ * p.sy));
          bool accent = false;
          float d = RoundFont::Distance(g, local, &accent);
          if (layer == Shadow) {
            float a = 0.20f * (1 - Smoothstep(-0.06f, 0.16f, d - kOutline));
            canvas.Blend(px, py, kLetterSide, a);
          } else if (layer == Side) {
            canvas.Blend(px, py, kLetterSide, Coverage((d - kOutline) / pixel));
          } else if (layer == Outline) {
            // Same shape as the side layer but without its drop, so only a strip of the side stays
            // visible below the white.
            canvas.Blend(px, py, kWhite, Coverage((d - kOutline) / pixel));
          } else {
            float cover = Coverage(d / pixel);
            if (cover <= 0) continue;
            const float h = 0.01f;
            // The distance grows fastest straight out of the stroke, so forward differences give
            // the outward direction. They cost two more distance lookups, which is why uncovered
            // pixels are skipped first.
            vec2 grad(RoundFont::Distance(g, local + vec2(h, 0)) - d, RoundFont::Distance(g, local + vec2(0, h)) - d);
            float len = glm::length(grad);
            grad = len > 1e-7f ? grad / len : vec2(0, 1);
            // A tube: the normal tilts outwards towards the stroke's edge.
            float rr = std::clamp(1 + d / RoundFont::kHalfStroke, 0.0f, 1.0f);
            vec3 n(grad * rr, std::sqrt(1 - rr * rr));
            vec3 base = accent ? kAccent : glm::mix(kLetterBottom, kLetterTop, Smoothstep(-0.1f, 1.1f, local.y));
            vec3 col = base * (0.70f + 0.42f * Diffuse(n)) + kWhite * (0.55f * Specular(n, 28));
            if (t > kShineStart && t < kShineEnd) {
              float k = float((t - kShineStart) / (kShineEnd - kShineStart));
              // The shine starts 60 pixels before the word and ends 60 after it, so it enters and
              // leaves without popping.
              float centre = textLeft - 60 + (textRight - textLeft + 120) * k;
              // The row term slants the band so that its top leans right. The falloff below drops
              // to about 37% some 13 pixels from the middle.
              float along = (px + 0.5f) + 0.45f * (py + 0.5f - baseline_) - centre;
              col = glm::mix(col, kWhite, 0.75f * std::exp(-along * along / 160.0f));
            }
            canvas.Blend(px, py, col, cover);
          }
        }
    }
  }
}

void IntroScene::DrawSparkles(double t, FloatCanvas& canvas) const {
  struct Twinkle {
    float x, y;  // fractions of the frame
    float size;  // pixels
    double start, life;
  };
  static const Twinkle kTwinkles[] = {
      {0.17f, 0.54f, 24, kImpact + 0.05, 0.45}, {0.84f, 0.51f, 20, kImpact + 0.10, 0.42},
      {0.76f, 0.31f, 32, 1.55, 0.75},           {0.21f, 0.35f, 24, 1.75, 0.70},
      {0.90f, 0.68f, 28, 1.95, 0.70},           {0.10f, 0.80f, 22, 2.10, 0.65},
      {0.62f, 0.25f, 18, 2.25, 0.60},           {0.84f, 0.80f, 30, 2.30, 0.70},
  };
  for (const Twinkle& tw : kTwinkles) {
    double k = (t - tw.start) / tw.life;
    // Outside its life a twinkle has no brightness, and a negative sine must not reach the
    // fractional power below.
    if (k <= 0 || k >= 1) continue;
    // Rises and falls once, peaking at k = 0.5. DrawSparkle uses it for both size and opacity, so
    // a twinkle grows as it brightens; the last one ends at 3.00 s, together with the clip.
    float amount = std::pow(std::sin(kPi * float(k)), 0.8f);
    DrawSparkle(canvas, vec2(tw.x * width_, tw.y * height_), tw.size, amount, 0.5f * float(k));
  }
}

}  // namespace introgen
