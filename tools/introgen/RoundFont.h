#pragma once
// The intro's lettering: lowercase letters drawn as thick strokes with round ends,
// made of segments, circular arcs and dots. Units: the x-height is 1, the baseline is
// y = 0 and y points up. A glyph is a signed distance field (negative inside), so it
// can be drawn at any scale with smooth edges, outlines and shading.

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace introgen {

class RoundFont {
 public:
  static constexpr float kHalfStroke = 0.13f;

  struct Stroke {
    enum Kind { Segment, Arc, Dot } kind;
    glm::vec2 a{0}, b{0};    // segment ends; arc and dot centre in `a`
    float radius = 0;        // arc radius (centre line) or dot radius (outer edge)
    float from = 0, to = 0;  // arc angles in radians, counterclockwise from `from` to `to`
    bool accent = false;     // drawn in the accent colour (the dot of the i)
  };
  struct Glyph {
    char letter = 0;
    float advance = 0;  // outer width; the glyph spans x in [0, advance]
    std::vector<Stroke> strokes;
  };

  RoundFont();
  // Null for letters the font does not have.
  const Glyph* Find(char letter) const;
  // Sum of advances plus `gap` between letters.
  float Width(const std::string& text, float gap) const;

  // Signed distance from `p` to the glyph's outer edge; `accent` tells whether the
  // nearest stroke is an accent stroke.
  static float Distance(const Glyph& glyph, glm::vec2 p, bool* accent = nullptr);

 private:
  std::vector<Glyph> glyphs_;
};

}  // namespace introgen
