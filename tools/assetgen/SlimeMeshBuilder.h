#pragma once
// The slime sheet: a 51 x 51 vertex grid seen from above (y up, left-handed), a round
// puddle of radius 5 centred on the origin. The square grid is mapped onto the disc
// (rows and columns bend along the rim); the centre vertex stays at the origin. Flat
// (y = 0) inside, rounding down toward the rim like a pillow. Vertex r * 51 + c sits at
// column c (along x) and row r (along z) of the grid; uv is planar: (x, z) / 10 + 0.5.

#include <array>
#include <string>
#include <vector>

class SlimeMeshBuilder {
 public:
  static constexpr int kSide = 51;          // vertices per row and per column
  static constexpr double kHalfSize = 5.0;  // radius of the puddle
  static constexpr double kRimWidth = 0.8;  // the rounding starts this far from the edge
  static constexpr double kRimDrop = 0.6;   // how far the very edge lies below y = 0

  struct Geometry {
    std::vector<std::array<double, 3>> vertices;
    std::vector<std::array<double, 3>> normals;
    std::vector<std::array<double, 2>> uv;
    std::vector<int> triangles;  // index triples, faces point up (+y)
  };

  static Geometry Build();
  // Height of the sheet at (x, z); 0 in the flat middle, -kRimDrop on the edge.
  static double Height(double x, double z);
  // Grid coordinates (-1..1 each) onto the disc of radius kHalfSize.
  static std::array<double, 2> ToDisc(double u, double v);
  // The mesh file text: {"vertices", "normals", "uv", "submeshes"}.
  static std::string ToJson(const Geometry& geometry);
};
