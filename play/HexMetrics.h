#pragma once
// Size of a bubble cell's hexagon in interface units, and the sheet spacing that
// follows from it: columns are two edge distances apart, rows one and a half corner
// distances.

struct HexMetrics {
  static constexpr float outerRadius = 62.0f;         // centre to corner
  static constexpr float innerRadius = 53.693573f;    // centre to edge, outerRadius * sqrt(3) / 2
  static constexpr float columnSpacing = 107.387146f;  // 2 * innerRadius
  static constexpr float rowSpacing = 93.0f;           // 1.5 * outerRadius
};
