#pragma once
// A word in the intro's rounded letters, laid out for the UI pictures. The glyph
// shapes come from the intro's font; distances are evaluated here with the generator's
// own arithmetic (no platform trigonometry), so the pixels are the same everywhere.

#include <string>
#include <vector>

#include "tools/assetgen/UiShapes.h"
#include "tools/introgen/RoundFont.h"

class UiLettering {
 public:
  // `unit`: pixels per x-height; `gap`: space between letters in x-heights. Letters the
  // font does not have are left out.
  UiLettering(const std::string& word, double unit, double gap);

  // Extents in pixels from the left end of the baseline: width, height above and
  // depth below the baseline, strokes included.
  double width() const { return width_; }
  double ascent() const { return ascent_; }
  double descent() const { return descent_; }
  // Half the stroke width in pixels.
  double halfStroke() const;
  int letterCount() const { return int(letters_.size()); }

  // Signed distance in pixels from `p` (pixels, y down, relative to the left end of
  // the baseline) to the word. `letter` gets the index of the nearest letter and
  // `accent` whether its nearest stroke is an accent (the dot of the i).
  double Distance(ui::Vec2 p, int* letter = nullptr, bool* accent = nullptr) const;

 private:
  struct Placed {
    const introgen::RoundFont::Glyph* glyph;
    double x;  // left edge, x-heights
  };
  static double StrokeDistance(const introgen::RoundFont::Stroke& s, ui::Vec2 q);

  introgen::RoundFont font_;
  std::vector<Placed> letters_;
  double unit_;
  double width_ = 0, ascent_ = 0, descent_ = 0;
};
