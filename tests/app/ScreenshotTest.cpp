// The app rendered for real (offscreen driver): the slime at rest and while pressed, and
// the pop-ups of the home page over the grid.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/util/Paths.h"
#include "engine/util/Png.h"
#include "tests/app/ContentServerProcess.h"
#include "tests/common/AppRun.h"
#include "tests/common/TempDir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The app at 450 x 800 on the offscreen video driver, with `args` (shell text) added.
testing_support::AppRun RunOffscreen(const std::string& args) {
  const char* before = std::getenv("SDL_VIDEODRIVER");
  const std::string kept = before ? before : "";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  testing_support::AppRun run = testing_support::RunApp("--offscreen --size 450x800 " + args);
  if (before)
    setenv("SDL_VIDEODRIVER", kept.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
  return run;
}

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
  testing_support::AppRun run = RunOffscreen("--data-dir " + (dir.path() / "data").string() +
                                             " --slime galaxy_glitter --script " + scriptFile.string());
  ASSERT_EQ(run.exitCode, 0) << run.output;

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

struct Box {
  double x, y, w, h;  // pixels from the top-left corner
  bool Contains(double px, double py, double margin) const {
    return px >= x - margin && px < x + w + margin && py >= y - margin && py < y + h + margin;
  }
};

Box BoxOf(const json& node) {
  const json& r = node.at("rect");
  return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
}

json LoadJson(const fs::path& p) {
  std::string bytes, error;
  EXPECT_TRUE(engine::ReadFile(p, bytes, &error)) << error;
  return json::parse(bytes, nullptr, false);
}

// The grid's preview pictures behind the pop-up `view` of `dialogDump`: every pixel of
// them that no part of the pop-up (other than its dim) covers is the home page's pixel
// seen through one uniform dim, and enough of those pixels are the pictures' own.
void ExpectGridThroughDim(const engine::Image& home, const json& homeDump, const engine::Image& shot,
                          const json& dialogDump, const std::string& view) {
  std::vector<Box> covers;
  for (const json& n : dialogDump.at("tree")) {
    const std::string path = n.at("path");
    if (path.find("/" + view + "/") == std::string::npos || path.ends_with("/" + view + "/Dim")) continue;
    if (n.contains("rect") && (n.contains("sprite") || n.contains("text"))) covers.push_back(BoxOf(n));
  }
  ASSERT_FALSE(covers.empty()) << view << " is not on screen";
  std::vector<Box> previews;
  for (const json& n : homeDump.at("tree")) {
    const std::string path = n.at("path");
    if (path.find("/Content/Cell") == std::string::npos || !path.ends_with("/Cell/Image")) continue;
    const Box b = BoxOf(n);
    // The grid stays where it was while the pop-up is open.
    auto same = std::find_if(dialogDump.at("tree").begin(), dialogDump.at("tree").end(),
                             [&](const json& d) { return d.at("path") == path; });
    ASSERT_NE(same, dialogDump.at("tree").end()) << path;
    const Box d = BoxOf(*same);
    EXPECT_LT(std::abs(d.x - b.x) + std::abs(d.y - b.y), 0.5) << path;
    previews.push_back(b);
  }
  // Pairs of (home, behind the dim) per channel, and how many show a picture's slime
  // rather than its plain backdrop.
  std::vector<std::pair<int, int>> pairs[3];
  int pictured = 0;
  for (const Box& b : previews) {
    const Px backdrop = At(home, int(b.x) + 3, std::clamp(int(b.y) + 3, 0, home.height - 1));
    for (int y = std::max(0, int(b.y) + 2); y < std::min(home.height, int(b.y + b.h) - 2); ++y)
      for (int x = std::max(0, int(b.x) + 2); x < std::min(home.width, int(b.x + b.w) - 2); ++x) {
        if (std::any_of(covers.begin(), covers.end(), [&](const Box& c) { return c.Contains(x + 0.5, y + 0.5, 2); }))
          continue;
        const Px h = At(home, x, y), s = At(shot, x, y);
        pairs[0].push_back({h.r, s.r});
        pairs[1].push_back({h.g, s.g});
        pairs[2].push_back({h.b, s.b});
        pictured += Diff(h, backdrop) > 60;
      }
  }
  ASSERT_GT(pairs[0].size(), 1000u) << view << " leaves too little of the grid to see";
  EXPECT_GT(pictured, 1000) << "behind " << view << " the uncovered previews show no pictures";
  for (int ch = 0; ch < 3; ++ch) {
    // Least squares: shot = k * home + c.
    double n = double(pairs[ch].size()), sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (auto [h, s] : pairs[ch]) {
      sx += h;
      sy += s;
      sxx += double(h) * h;
      sxy += double(h) * s;
    }
    const double k = (n * sxy - sx * sy) / (n * sxx - sx * sx), c = (sy - k * sx) / n;
    EXPECT_GT(k, 0.2) << view << " channel " << ch;
    EXPECT_LT(k, 0.9) << view << " channel " << ch << ": the grid is not dimmed";
    int off = 0;
    for (auto [h, s] : pairs[ch]) off += std::abs(s - (k * h + c)) > 4;
    EXPECT_EQ(off, 0) << "behind " << view << ", channel " << ch << ": " << off << " of " << pairs[ch].size()
                      << " uncovered preview pixels are not the home page's through the dim";
  }
}

// The real launch against the content server: the video unlock dialog of a locked cell
// and the download window of a cell whose package is not on the device, each over the
// home page as it was just before.
TEST(ScreenshotTest, PopUpsOnHomeShowTheGridThroughTheDim) {
  contentserver::ServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0"})) << server.firstLine;
  testing_support::TempDir dir;
  auto file = [&dir](const std::string& name) { return (dir.path() / name).string(); };
  json script = json::array({
      {{"waitFor", {{"view", "MainUI"}, {"timeout", 60}}}},
      {{"wait", 3}},
      {{"screenshot", file("home.png")}},
      {{"dump", file("home.json")}},
      {{"tap", "Cell11"}},
      {{"wait", 0.6}},
      {{"screenshot", file("unlock.png")}},
      {{"dump", file("unlock.json")}},
      {{"tap", "PlayVideoUnlock/Panel/CloseButton"}},
      {{"wait", 0.5}},
  });
  // Up by a row and a half, held until the list stops, so that the first download-badged
  // cell (Cell12) is on screen.
  script.push_back({{"touch", {{{"id", 0}, {"phase", "began"}, {"x", 225}, {"y", 700}}}}});
  for (int y = 680; y >= 420; y -= 20)
    script.push_back({{"touch", {{{"id", 0}, {"phase", "moved"}, {"x", 225}, {"y", y}}}}});
  for (const json& step : json::array({
           {{"frames", 20}},
           {{"touch", {{{"id", 0}, {"phase", "ended"}, {"x", 225}, {"y", 420}}}}},
           {{"wait", 1}},
           {{"screenshot", file("home2.png")}},
           {{"dump", file("home2.json")}},
           {{"tap", "Cell12"}},
           {{"wait", 0.8}},
           {{"screenshot", file("download.png")}},
           {{"dump", file("download.json")}},
       }))
    script.push_back(step);
  std::ofstream(file("s.json")) << script.dump();
  testing_support::AppRun run =
      RunOffscreen("--data-dir " + file("data") + " --server " + server.Origin() + " --script " + file("s.json"));
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const json unlock = LoadJson(file("unlock.json")), download = LoadJson(file("download.json"));
  auto title = [](const json& dump, const std::string& suffix) {
    for (const json& n : dump.at("tree"))
      if (n.at("path").get<std::string>().ends_with(suffix) && n.contains("text"))
        return n.at("text").get<std::string>();
    return std::string();
  };
  EXPECT_EQ(title(unlock, "PlayVideoUnlock/Panel/Title"), "Watch a video to unlock the picture?");
  ExpectGridThroughDim(Load(file("home.png")), LoadJson(file("home.json")), Load(file("unlock.png")), unlock,
                       "PlayVideoUnlock");
  ExpectGridThroughDim(Load(file("home2.png")), LoadJson(file("home2.json")), Load(file("download.png")), download,
                       "DownloadUI");
}

}  // namespace
