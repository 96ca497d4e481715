#include "tools/assetgen/SlimeMeshBuilder.h"

#include <cmath>

#include "tools/assetgen/JsonText.h"

namespace {

// 0 in the flat part, rising to 1 on the edge: flat where it starts, steepest at the
// edge, so the sheet curls down like the side of a soft slab.
double RimFalloff(double distanceFromCentre) {
  double s = (distanceFromCentre - (SlimeMeshBuilder::kHalfSize - SlimeMeshBuilder::kRimWidth)) /
             SlimeMeshBuilder::kRimWidth;
  if (s <= 0) return 0;
  if (s > 1) s = 1;
  // Smooth start (zero slope), then steepening: s^2 blended toward s^3 near the edge.
  return s * s * (0.5 + 0.5 * s);
}

}  // namespace

double SlimeMeshBuilder::Height(double x, double z) {
  double f = RimFalloff(std::sqrt(x * x + z * z));
  return f == 0 ? 0.0 : -kRimDrop * f;
}

std::array<double, 2> SlimeMeshBuilder::ToDisc(double u, double v) {
  // Elliptical grid mapping: the square's edges land on the circle, its middle stays put.
  return {kHalfSize * u * std::sqrt(1 - v * v / 2), kHalfSize * v * std::sqrt(1 - u * u / 2)};
}

SlimeMeshBuilder::Geometry SlimeMeshBuilder::Build() {
  Geometry g;
  const int mid = (kSide - 1) / 2;
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) {
      // Offsets from the middle index, so the centre vertex is exactly 0.
      auto [x, z] = ToDisc(double(c - mid) / mid, double(r - mid) / mid);
      g.vertices.push_back({x, Height(x, z), z});
      g.uv.push_back({x / (2 * kHalfSize) + 0.5, z / (2 * kHalfSize) + 0.5});
    }
  for (int r = 0; r + 1 < kSide; ++r)
    for (int c = 0; c + 1 < kSide; ++c) {
      int i = r * kSide + c;
      g.triangles.insert(g.triangles.end(), {i, i + kSide, i + 1, i + 1, i + kSide, i + kSide + 1});
    }
  // Area-weighted face normals summed per vertex.
  std::vector<std::array<double, 3>> sum(g.vertices.size(), {0, 0, 0});
  for (size_t t = 0; t + 2 < g.triangles.size(); t += 3) {
    const auto& a = g.vertices[g.triangles[t]];
    const auto& b = g.vertices[g.triangles[t + 1]];
    const auto& c = g.vertices[g.triangles[t + 2]];
    double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    double e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j) sum[g.triangles[t + k]][j] += n[j];
  }
  for (auto& n : sum) {
    double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    g.normals.push_back({n[0] / len, n[1] / len, n[2] / len});
  }
  return g;
}

std::string SlimeMeshBuilder::ToJson(const Geometry& g) {
  nlohmann::ordered_json j;
  auto& v = j["vertices"] = nlohmann::ordered_json::array();
  for (auto& p : g.vertices)
    for (double x : p) v.push_back(x);
  auto& n = j["normals"] = nlohmann::ordered_json::array();
  for (auto& p : g.normals)
    for (double x : p) n.push_back(x);
  auto& uv = j["uv"] = nlohmann::ordered_json::array();
  for (auto& p : g.uv)
    for (double x : p) uv.push_back(x);
  j["submeshes"] = nlohmann::ordered_json::array({g.triangles});
  return JsonText::Write(j, {{"vertices", 3}, {"normals", 3}, {"uv", 2}, {"submeshes", 3}});
}
