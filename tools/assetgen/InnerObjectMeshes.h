#pragma once
// The small objects that float inside the mixture slimes, made from code: a chubby
// five-pointed star, a brilliant-cut diamond and a coin-like sequin, each about half a
// unit across so that a hundred of them read well on the 10-unit slime sheet, with their
// shiny opaque materials, and the clear jelly material of the mixture slimes' top sheet.
// Meshes are in local units, centred on the origin, y up; faceted shapes have one
// vertex per face corner so their facets catch the light one by one.

#include "tools/assetgen/OutputSet.h"
#include "tools/assetgen/SlimeMeshBuilder.h"

class InnerObjectMeshes {
 public:
  static constexpr double kStarRadius = 0.26;     // centre to a point
  static constexpr double kDiamondRadius = 0.23;  // centre to the girdle
  static constexpr double kCoinRadius = 0.2;

  // Lies in the xz plane, points every 72 degrees, domed on both faces.
  static SlimeMeshBuilder::Geometry Star();
  // Table on top (+y), crown, girdle, pavilion down to the culet.
  static SlimeMeshBuilder::Geometry Diamond();
  // A thin disc in the xz plane with bevelled rims.
  static SlimeMeshBuilder::Geometry Coin();

  // Adds "Meshes/star.mesh", "Meshes/diamond.mesh", "Meshes/coin.mesh", their materials
  // "Materials/inner/<name>.mat" (star, diamond, coin_yellow, coin_blue) and the top
  // sheet's "Materials/mixtop/mixtop.mat".
  static void Generate(OutputSet& out);
};
