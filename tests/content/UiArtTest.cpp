// The shared UI pictures in assets/UI/: sizes, slicing, visible icons and clean edges.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/resources/Texture2D.h"
#include "engine/ui/UiImage.h"
#include "engine/util/Paths.h"
#include "engine/util/Png.h"
#include "tests/common/EngineTest.h"

namespace {

const std::string kUi = std::string(SLIMETOY_ASSETS_DIR) + "/UI/";

enum class Kind {
  Picture,     // anything on a transparent background
  Background,  // fully opaque
  Plain,       // the plain white fill
  PlumIcon,    // a face with a plum icon
  WhiteIcon,   // a face with a white icon
};

struct Spec {
  const char* name;
  int width, height;
  int border[4];  // left, bottom, right, top
  Kind kind;
  bool stretchY;  // the middle rows stretch too (pills only stretch sideways)
};

const Spec kSprites[] = {
    {"placeholder", 256, 256, {0, 0, 0, 0}, Kind::Picture, false},
    {"img_emojifailed", 256, 256, {0, 0, 0, 0}, Kind::Picture, false},
    {"iconAds", 96, 96, {0, 0, 0, 0}, Kind::WhiteIcon, false},
    {"icondownload", 96, 96, {0, 0, 0, 0}, Kind::WhiteIcon, false},
    {"bg_home", 750, 1334, {0, 0, 0, 0}, Kind::Background, false},
    {"bg_launch", 750, 1334, {0, 0, 0, 0}, Kind::Background, false},
    {"logo", 560, 180, {0, 0, 0, 0}, Kind::Picture, false},
    {"cell_frame", 128, 160, {36, 44, 36, 36}, Kind::Picture, true},
    {"cell_name", 96, 48, {20, 20, 20, 20}, Kind::Picture, false},
    {"panel", 128, 128, {44, 44, 44, 44}, Kind::Picture, true},
    {"btn_pink", 160, 96, {44, 44, 44, 44}, Kind::Picture, true},
    {"btn_mint", 160, 96, {44, 44, 44, 44}, Kind::Picture, true},
    {"btn_grey", 160, 96, {44, 44, 44, 44}, Kind::Picture, true},
    {"btn_back", 96, 96, {0, 0, 0, 0}, Kind::PlumIcon, false},
    {"btn_close", 96, 96, {0, 0, 0, 0}, Kind::PlumIcon, false},
    {"btn_share", 96, 96, {0, 0, 0, 0}, Kind::PlumIcon, false},
    {"btn_more", 96, 96, {0, 0, 0, 0}, Kind::WhiteIcon, false},
    {"btn_retry", 96, 96, {0, 0, 0, 0}, Kind::PlumIcon, false},
    {"progress_bg", 64, 32, {16, 16, 16, 16}, Kind::Picture, false},
    {"progress_fill", 64, 32, {16, 16, 16, 16}, Kind::Picture, false},
    {"slider_handle", 64, 64, {0, 0, 0, 0}, Kind::Picture, false},
    {"tab_indicator", 96, 16, {8, 8, 8, 8}, Kind::Picture, false},
    {"icon_video", 128, 128, {0, 0, 0, 0}, Kind::WhiteIcon, false},
    {"icon_download", 128, 128, {0, 0, 0, 0}, Kind::WhiteIcon, false},
    {"icon_star", 64, 64, {0, 0, 0, 0}, Kind::Picture, false},
    {"white", 8, 8, {2, 2, 2, 2}, Kind::Plain, true},
    {"shadow", 64, 64, {28, 28, 28, 28}, Kind::Picture, true},
};

bool Sliced(const Spec& s) { return s.border[0] || s.border[1] || s.border[2] || s.border[3]; }

struct Pixels {
  engine::Image img;
  const uint8_t* At(int x, int y) const { return &img.rgba[(size_t(y) * img.width + x) * 4]; }
  int A(int x, int y) const { return At(x, y)[3]; }
  double Lum(int x, int y) const {
    const uint8_t* p = At(x, y);
    return (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
  }
};

Pixels Load(const Spec& s) {
  Pixels px;
  std::string bytes, error;
  EXPECT_TRUE(engine::ReadFileLimited(kUi + s.name + ".png", 8u << 20, bytes)) << "missing UI/" << s.name;
  EXPECT_TRUE(engine::DecodePng(bytes, px.img, &error)) << s.name << ": " << error;
  return px;
}

int MaxChannelDiff(const uint8_t* a, const uint8_t* b) {
  int m = 0;
  for (int c = 0; c < 3; ++c) m = std::max(m, std::abs(int(a[c]) - int(b[c])));
  return m;
}

class UiArtTest : public testing_support::EngineTest {};

TEST_F(UiArtTest, EverySpriteLoadsWithItsSize) {
  for (const Spec& s : kSprites) {
    SCOPED_TRACE(s.name);
    auto sprite = engine::UiImage::LoadSprite(engine().resources(), std::string("UI/") + s.name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, s.width);
    EXPECT_EQ(sprite->height, s.height);
    if (Sliced(s)) {
      EXPECT_LT(s.border[0] + s.border[2], s.width);
      EXPECT_LE(s.border[1] + s.border[3], s.height);
    }
  }
}

TEST_F(UiArtTest, OpaqueWhereExpectedAndClearAtTheEdges) {
  for (const Spec& s : kSprites) {
    SCOPED_TRACE(s.name);
    Pixels px = Load(s);
    ASSERT_EQ(px.img.width, s.width);
    ASSERT_EQ(px.img.height, s.height);
    int w = s.width, h = s.height;
    if (s.kind == Kind::Background || s.kind == Kind::Plain) {
      for (size_t i = 3; i < px.img.rgba.size(); i += 4) ASSERT_EQ(px.img.rgba[i], 255);
      continue;
    }
    // Nothing is cut off by the picture's frame: shadows fade out before it.
    int worst = 0;
    for (int x = 0; x < w; ++x) worst = std::max({worst, px.A(x, 0), px.A(x, h - 1)});
    for (int y = 0; y < h; ++y) worst = std::max({worst, px.A(0, y), px.A(w - 1, y)});
    EXPECT_LE(worst, 3);
    int visible = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) visible += px.A(x, y) > 64;
    EXPECT_GT(visible, w * h / 10) << "mostly empty";
  }
}

// Stretching repeats the middle band: every column inside the left and right borders
// must have the same shape, and its colours may only ramp evenly; likewise the rows
// inside the top and bottom borders of pictures that stretch upward.
TEST_F(UiArtTest, SlicedSpritesStretchCleanly) {
  for (const Spec& s : kSprites) {
    if (!Sliced(s)) continue;
    SCOPED_TRACE(s.name);
    Pixels px = Load(s);
    ASSERT_EQ(px.img.width, s.width);
    int w = s.width, h = s.height;
    int left = s.border[0], right = w - s.border[2];  // columns [left, right)
    int top = s.border[3], bottom = h - s.border[1];  // rows [top, bottom)
    int mid = (left + right) / 2;
    for (int y = 0; y < h; ++y)
      for (int x = left; x < right; ++x) {
        ASSERT_NEAR(px.A(x, y), px.A(mid, y), 1) << "column " << x << " row " << y;
        if (px.A(x, y) < 16 || x == left || x == right - 1) continue;
        for (int c = 0; c < 3; ++c) {
          int bend = int(px.At(x - 1, y)[c]) + int(px.At(x + 1, y)[c]) - 2 * int(px.At(x, y)[c]);
          ASSERT_LE(std::abs(bend), 3) << "column " << x << " row " << y;
        }
      }
    if (!s.stretchY) continue;
    int midRow = (top + bottom) / 2;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < w; ++x) {
        ASSERT_NEAR(px.A(x, y), px.A(x, midRow), 1) << "column " << x << " row " << y;
        if (px.A(x, y) >= 16) {
          ASSERT_LE(MaxChannelDiff(px.At(x, y), px.At(x, midRow)), 2) << "column " << x << " row " << y;
        }
      }
  }
}

// The icon of a button or badge: pixels in the icon's colour on the opaque face.
TEST_F(UiArtTest, IconsAreVisibleAndCentredOnTheirFace) {
  for (const Spec& s : kSprites) {
    if (s.kind != Kind::PlumIcon && s.kind != Kind::WhiteIcon) continue;
    SCOPED_TRACE(s.name);
    Pixels px = Load(s);
    ASSERT_EQ(px.img.width, s.width);
    const uint8_t plum[3] = {0x4A, 0x2D, 0x5E}, white[3] = {255, 255, 255};
    const uint8_t* ink = s.kind == Kind::PlumIcon ? plum : white;
    int x0 = s.width, x1 = -1, y0 = s.height, y1 = -1, opaque = 0, inked = 0;
    double sx = 0, sy = 0;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        if (px.A(x, y) < 255) continue;
        ++opaque;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        if (MaxChannelDiff(px.At(x, y), ink) <= 30) {
          ++inked;
          sx += x;
          sy += y;
        }
      }
    ASSERT_GT(opaque, 0);
    double share = double(inked) / opaque;
    EXPECT_GT(share, 0.03);
    EXPECT_LT(share, 0.4);
    if (inked == 0) continue;
    double faceW = x1 - x0 + 1;
    EXPECT_NEAR(sx / inked, (x0 + x1) / 2.0, 0.12 * faceW);
    EXPECT_NEAR(sy / inked, (y0 + y1) / 2.0, 0.12 * faceW);
  }
}

// Filtering mixes in the colour of neighbouring pixels, transparent ones included:
// those must carry the colour of what they border, and the soft edge itself must be
// the shape's colour, not a darkened one.
TEST_F(UiArtTest, EdgesHaveNoDarkFringe) {
  for (const Spec& s : kSprites) {
    if (s.kind == Kind::Background || s.kind == Kind::Plain) continue;
    SCOPED_TRACE(s.name);
    Pixels px = Load(s);
    ASSERT_EQ(px.img.width, s.width);
    int w = s.width, h = s.height;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (px.A(x, y) != 0) continue;
        // What filtering would pull in: the neighbours' colours by their coverage.
        double sum[3] = {0, 0, 0}, total = 0;
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i) {
            int nx = x + i, ny = y + j;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            int a = px.A(nx, ny);
            for (int c = 0; c < 3; ++c) sum[c] += px.At(nx, ny)[c] * a;
            total += a;
          }
        if (total < 32) continue;
        for (int c = 0; c < 3; ++c)
          ASSERT_NEAR(px.At(x, y)[c], sum[c] / total, 40) << "transparent pixel " << x << "," << y;
      }
    // Upper edges (shadows fall below): half-covered pixels against the first opaque
    // pixel under them.
    double darker = 0;
    int edges = 0;
    for (int x = 0; x < w; ++x)
      for (int y = 0; y + 3 < h; ++y) {
        if (px.A(x, y) < 64) continue;
        if (px.A(x, y) > 192) break;
        for (int k = 1; k <= 3; ++k) {
          if (px.A(x, y + k) == 255) {
            darker += px.Lum(x, y + k) - px.Lum(x, y);
            ++edges;
            break;
          }
        }
        break;
      }
    if (edges > 0) {
      EXPECT_LT(darker / edges, 0.06) << edges << " edge pixels";
    }
  }
}

}  // namespace
