#pragma once
// Float RGBA surface for the UI pictures, any width and height, no wrap-around. Kept
// premultiplied while painting so that layers composite exactly ("over"); written out
// as straight alpha, with the colour of fully transparent pixels bled in from their
// neighbours so that filtering never pulls in black at the edges.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/util/Png.h"
#include "tools/assetgen/ShadeMath.h"
#include "tools/assetgen/UiShapes.h"

// Colour and opacity of a paint at one pixel.
struct UiInk {
  shade::Rgb colour;
  double alpha = 1;
};

class UiSurface {
 public:
  using Distance = std::function<double(ui::Vec2)>;
  using Paint = std::function<UiInk(ui::Vec2)>;

  UiSurface(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Straight colour and alpha of pixel (x, y); row 0 is the top row.
  shade::Rgb Color(int x, int y) const;
  double Alpha(int x, int y) const;

  // Composites `colour` at opacity `alpha` over pixel (x, y); outside pixels are ignored.
  void Over(int x, int y, shade::Rgb colour, double alpha);
  // Every pixel of `area` (the whole surface when empty): the paint at the pixel centre,
  // with its opacity times `coverage` of the centre.
  void Draw(const std::function<double(ui::Vec2)>& coverage, const Paint& paint, ui::Box area = {});
  // A shape with a 1 px smooth edge.
  void Fill(const Distance& shape, const Paint& paint, ui::Box area = {});
  void Fill(const Distance& shape, shade::Rgb colour, double alpha = 1, ui::Box area = {});
  // Opaque `inner` on opaque `outer` in one pass, `inner` lying inside `outer`. Where
  // their edges coincide the pixel keeps `inner`'s colour: filling them one after the
  // other would let `outer` show through the half-covered edge as a darker fringe.
  void FillNested(const Distance& outer, const std::function<shade::Rgb(ui::Vec2)>& outerColour,
                  const Distance& inner, const std::function<shade::Rgb(ui::Vec2)>& innerColour);
  // A soft shadow of `shape` moved by (dx, dy), grown by `spread` and blurred over
  // `softness` pixels each way.
  void Shadow(const Distance& shape, double dx, double dy, double spread, double softness, shade::Rgb colour,
              double alpha);

  // 8-bit straight-alpha image. A non-zero `ditherSeed` adds a little triangular
  // noise to the colour of opaque pixels, against banding in wide gradients.
  engine::Image ToImage(uint64_t ditherSeed = 0) const;

 private:
  size_t Index(int x, int y) const { return (size_t(y) * width_ + x) * 4; }
  int width_, height_;
  std::vector<double> rgba_;  // premultiplied
};
