// The slime rendered for real (offscreen driver): at rest and while pressed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/util/Paths.h"
#include "engine/util/Png.h"
#include "tests/common/TempDir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kBinary = fs::path(SLIMETOY_BINARY_DIR) / "app" / "slimetoy";

engine::Image Load(const fs::path& p) {
  std::string bytes, error;
  engine::Image img;
  EXPECT_TRUE(engine::ReadFile(p, bytes, &error)) << error;
  EXPECT_TRUE(engine::DecodePng(bytes, img, &error)) << error;
  return img;
}

struct Px {
  int r, g, b;
};
Px At(const engine::Image& img, int x, int yFromTop) {
  const uint8_t* p = &img.rgba[(size_t(yFromTop) * img.width + x) * 4];
  return {p[0], p[1], p[2]};
}
int Diff(Px a, Px b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Mean colour difference of two pictures over a box around (cx, cy).
double BoxDiff(const engine::Image& a, const engine::Image& b, int cx, int cy, int half) {
  double sum = 0;
  int n = 0;
  for (int y = cy - half; y <= cy + half; ++y)
    for (int x = cx - half; x <= cx + half; ++x) {
      sum += Diff(At(a, x, y), At(b, x, y));
      ++n;
    }
  return sum / n;
}

TEST(ScreenshotTest, SlimeAtRestAndPressed) {
  testing_support::TempDir dir;
  fs::path rest = dir.path() / "rest.png", pressed = dir.path() / "pressed.png";
  // 450 x 800: the sheet's radius is about 200 px around the centre (225, 400).
  json script = json::array({
      {{"frames", 10}},
      {{"screenshot", rest.string()}},
      {{"touch", {{{"id", 0}, {"phase", "began"}, {"x", 290}, {"y", 330}}}}},
      {{"wait", 0.4}},
      {{"screenshot", pressed.string()}},
  });
  fs::path scriptFile = dir.path() / "s.json";
  std::ofstream(scriptFile) << script.dump();
  std::string cmd = "SDL_VIDEODRIVER=offscreen " + kBinary.string() + " --offscreen --size 450x800 --data-dir " +
                    (dir.path() / "data").string() + " --slime galaxy_glitter --script " + scriptFile.string() +
                    " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[1024];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ASSERT_EQ(pclose(p), 0) << out;

  engine::Image a = Load(rest), b = Load(pressed);
  ASSERT_EQ(a.width, 450);
  ASSERT_EQ(a.height, 800);
  Px background = At(a, 2, 2);
  // Corners and the bands between the sheet and the title and hint bars show the
  // background.
  for (auto [x, y] : {std::pair{2, 2}, {447, 2}, {2, 797}, {447, 797}, {225, 150}, {225, 660}})
    EXPECT_LT(Diff(At(a, x, y), background), 6) << x << "," << y;
  // Inside the sheet: not the background, and not a flat fill.
  double mean[3] = {0, 0, 0}, sq = 0;
  int count = 0, covered = 0;
  for (int y = 260; y <= 540; y += 2)
    for (int x = 85; x <= 365; x += 2) {
      if (std::hypot(x - 225.0, y - 400.0) > 140) continue;
      Px c = At(a, x, y);
      covered += Diff(c, background) > 30;
      mean[0] += c.r;
      mean[1] += c.g;
      mean[2] += c.b;
      sq += double(c.r) * c.r + double(c.g) * c.g + double(c.b) * c.b;
      ++count;
    }
  EXPECT_GT(covered, count * 95 / 100);
  double m2 = (mean[0] * mean[0] + mean[1] * mean[1] + mean[2] * mean[2]) / (double(count) * count);
  double variance = sq / count - m2;
  EXPECT_GT(variance, 150.0) << "the sheet looks like a flat fill";
  // The press changes the picture around the finger, not far from it.
  double near = BoxDiff(a, b, 290, 330, 30);
  double far = BoxDiff(a, b, 120, 520, 20);
  EXPECT_GT(near, 20.0);
  EXPECT_LT(far, near / 4);
}

}  // namespace
