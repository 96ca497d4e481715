#include "tools/assetgen/InnerObjectMeshes.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tools/assetgen/JsonText.h"
#include "tools/assetgen/ShadeMath.h"

using Geometry = SlimeMeshBuilder::Geometry;
using P3 = std::array<double, 3>;
using nlohmann::ordered_json;

namespace {


P3 Sub(const P3& a, const P3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
P3 Cross(const P3& a, const P3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const P3& a, const P3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
P3 Unit(const P3& a) {
  double len = std::sqrt(Dot(a, a));
  return len > 0 ? P3{a[0] / len, a[1] / len, a[2] / len} : P3{0, 1, 0};
}
// The project's own sine: the C library's last bits differ between platforms.
P3 OnCircle(double radius, double degrees, double y) {
  double turns = degrees / 360;
  return {radius * shade::SinTurns(turns + 0.25), y, radius * shade::SinTurns(turns)};
}

// Rounding leftovers of the trigonometry (1e-17 for 0) would be written as such.
double Snap(double v) { return std::abs(v) < 1e-9 ? 0.0 : v; }
P3 Snap(const P3& p) { return {Snap(p[0]), Snap(p[1]), Snap(p[2])}; }

// Appends one vertex with its normal; uv is planar over the object's width.
int AddVertex(Geometry& g, const P3& p, const P3& n, double radius) {
  g.vertices.push_back(Snap(p));
  g.normals.push_back(Snap(n));
  g.uv.push_back({Snap(p[0] / (2 * radius) + 0.5), Snap(p[2] / (2 * radius) + 0.5)});
  return int(g.vertices.size()) - 1;
}

// A flat facet of its own three vertices, wound and lit so that it faces away from
// the origin (every shape here is star-shaped around its centre).
void Facet(Geometry& g, P3 a, P3 b, P3 c, double radius) {
  P3 n = Cross(Sub(b, a), Sub(c, a));
  P3 centroid = {(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3};
  if (Dot(n, centroid) < 0) {
    std::swap(b, c);
    n = {-n[0], -n[1], -n[2]};
  }
  n = Unit(n);
  int i = AddVertex(g, a, n, radius);
  AddVertex(g, b, n, radius);
  AddVertex(g, c, n, radius);
  g.triangles.insert(g.triangles.end(), {i, i + 1, i + 2});
}

void Quad(Geometry& g, const P3& a, const P3& b, const P3& c, const P3& d, double radius) {
  Facet(g, a, b, c, radius);
  Facet(g, a, c, d, radius);
}

// A lit opaque surface for the "Standard" shader.
std::string ShinyMaterial(std::array<double, 4> color, double gloss) {
  ordered_json m;
  m["shader"] = "Standard";
  m["color"] = {color[0], color[1], color[2], color[3]};
  m["floats"] = {{"_Gloss", gloss}};
  return JsonText::Write(m);
}

// A jelly surface for the "Slime/Gloss" shader, untextured.
std::string JellyMaterial(std::array<double, 4> color, double gloss, double rim, double translucency) {
  ordered_json m;
  m["shader"] = "Slime/Gloss";
  m["color"] = {color[0], color[1], color[2], color[3]};
  m["floats"] = {{"_Gloss", gloss}, {"_Rim", rim}, {"_Translucency", translucency}, {"_Glitter", 0.0}};
  return JsonText::Write(m);
}

}  // namespace

Geometry InnerObjectMeshes::Star() {
  // Points and notches alternate around the outline; a short wall joins the two
  // faces, each rising to a soft apex so the facets tilt toward the light in turn.
  constexpr double inner = kStarRadius * 0.48;
  constexpr double wall = 0.035, apex = 0.11;
  Geometry g;
  std::vector<P3> top, bottom;
  for (int k = 0; k < 10; ++k) {
    double r = k % 2 == 0 ? kStarRadius : inner;
    top.push_back(OnCircle(r, 90 + 36.0 * k, wall));
    bottom.push_back(OnCircle(r, 90 + 36.0 * k, -wall));
  }
  const P3 up = {0, apex, 0}, down = {0, -apex, 0};
  for (int k = 0; k < 10; ++k) {
    int n = (k + 1) % 10;
    Facet(g, up, top[k], top[n], kStarRadius);
    Facet(g, down, bottom[n], bottom[k], kStarRadius);
    Quad(g, top[k], bottom[k], bottom[n], top[n], kStarRadius);
  }
  return g;
}

Geometry InnerObjectMeshes::Diamond() {
  constexpr int kSides = 8;
  constexpr double step = 360.0 / kSides;
  constexpr double table = kDiamondRadius * 0.55, crown = 0.09, girdle = 0.012, culet = -0.2;
  Geometry g;
  const P3 tableCentre = {0, crown, 0}, point = {0, culet, 0};
  for (int k = 0; k < kSides; ++k) {
    // Table corners sit halfway between girdle corners, as on a cut stone.
    P3 t0 = OnCircle(table, step * (k - 0.5), crown), t1 = OnCircle(table, step * (k + 0.5), crown);
    P3 g0 = OnCircle(kDiamondRadius, step * k, girdle), g1 = OnCircle(kDiamondRadius, step * (k + 1), girdle);
    P3 l0 = OnCircle(kDiamondRadius, step * k, -girdle), l1 = OnCircle(kDiamondRadius, step * (k + 1), -girdle);
    Facet(g, tableCentre, t0, t1, kDiamondRadius);
    Facet(g, t0, g0, t1, kDiamondRadius);  // kite facets of the crown
    Facet(g, t1, g0, g1, kDiamondRadius);
    Quad(g, g0, l0, l1, g1, kDiamondRadius);  // girdle band
    // Two pavilion facets per side meeting at a ridge below each girdle corner.
    P3 mid = OnCircle(kDiamondRadius * 0.5, step * (k + 0.5), (culet - girdle) * 0.5 - girdle);
    Facet(g, l0, mid, l1, kDiamondRadius);
    Facet(g, l0, point, mid, kDiamondRadius);
    Facet(g, l1, mid, point, kDiamondRadius);
  }
  return g;
}

Geometry InnerObjectMeshes::Coin() {
  constexpr int kSides = 32;
  constexpr double face = kCoinRadius * 0.84, thick = 0.022, edge = 0.008;
  Geometry g;
  // Smooth around the disc: each ring vertex carries the normal of its own band.
  auto ring = [&](double radius, double degrees, double y, const P3& n) {
    return AddVertex(g, OnCircle(radius, degrees, y), n, kCoinRadius);
  };
  const int topCentre = AddVertex(g, {0, thick, 0}, {0, 1, 0}, kCoinRadius);
  const int bottomCentre = AddVertex(g, {0, -thick, 0}, {0, -1, 0}, kCoinRadius);
  const double slope = (thick - edge) / (kCoinRadius - face);
  for (int k = 0; k < kSides; ++k) {
    double a = 360.0 * k / kSides;
    P3 out = OnCircle(1, a, 0);
    P3 bevelUp = Unit({out[0] * slope, 1, out[2] * slope});
    P3 bevelDown = {bevelUp[0], -bevelUp[1], bevelUp[2]};
    ring(face, a, thick, {0, 1, 0});         // +0 top face rim
    ring(face, a, thick, bevelUp);           // +1 upper bevel, inner
    ring(kCoinRadius, a, edge, bevelUp);     // +2 upper bevel, outer
    ring(kCoinRadius, a, edge, out);         // +3 side, top
    ring(kCoinRadius, a, -edge, out);        // +4 side, bottom
    ring(kCoinRadius, a, -edge, bevelDown);  // +5 lower bevel, outer
    ring(face, a, -thick, bevelDown);        // +6 lower bevel, inner
    ring(face, a, -thick, {0, -1, 0});       // +7 bottom face rim
  }
  // Wound like the slime sheet: cross(b - a, c - a) points along the normals.
  auto at = [&](int k, int band) { return 2 + 8 * (k % kSides) + band; };
  for (int k = 0; k < kSides; ++k) {
    int n = k + 1;
    g.triangles.insert(g.triangles.end(), {topCentre, at(n, 0), at(k, 0)});
    g.triangles.insert(g.triangles.end(), {bottomCentre, at(k, 7), at(n, 7)});
    for (int band : {1, 3, 5}) {
      int a0 = at(k, band), a1 = at(n, band), b0 = at(k, band + 1), b1 = at(n, band + 1);
      g.triangles.insert(g.triangles.end(), {a0, a1, b0, b0, a1, b1});
    }
  }
  return g;
}

void InnerObjectMeshes::Generate(OutputSet& out) {
  out.Add("Meshes/star.mesh", SlimeMeshBuilder::ToJson(Star()));
  out.Add("Meshes/diamond.mesh", SlimeMeshBuilder::ToJson(Diamond()));
  out.Add("Meshes/coin.mesh", SlimeMeshBuilder::ToJson(Coin()));
  out.Add("Materials/inner/star.mat", ShinyMaterial({1, 0.68, 0.1, 1}, 0.9));
  out.Add("Materials/inner/diamond.mat", ShinyMaterial({0.62, 0.86, 1, 1}, 1));
  out.Add("Materials/inner/coin_yellow.mat", ShinyMaterial({1, 0.8, 0.12, 1}, 0.85));
  out.Add("Materials/inner/coin_blue.mat", ShinyMaterial({0.18, 0.5, 1, 1}, 0.85));
  // Nearly clear, so what floats inside shows; the wet highlights and rim give its shape.
  out.Add("Materials/mixtop/mixtop.mat", JellyMaterial({1, 1, 1, 0.1}, 1, 0.55, 0.9));
}
