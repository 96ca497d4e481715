#pragma once
// What the frame loop draws with. A renderer draws the world's cameras with their
// meshes, then the 2D quads submitted since the previous Render. Main thread only;
// a GPU renderer also needs its context current on that thread.

#include <memory>
#include <optional>

#include "engine/math/Math.h"

namespace engine {

class World;
class Texture2D;
class Material;
struct Image;

// An axis-aligned rectangle in screen pixels, bottom-left origin.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// A screen-space rectangle drawn over the scene.
struct QuadCommand {
  std::shared_ptr<Texture2D> texture;         // null: a solid `color` fill
  float x = 0, y = 0, width = 0, height = 0;  // screen pixels, bottom-left origin
  // Texture coordinates of the left-bottom and right-top corners; v = 1 is the
  // image's top row.
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  Color color;           // multiplies the texture (straight alpha)
  int sortingOrder = 0;  // higher draws later (on top); equal orders keep submit order
  // Optional: when set, its "_MainTex" stands in for a null `texture` and its colour
  // multiplies `color`.
  std::shared_ptr<Material> material;
  // Optional: only the part of the quad inside this rectangle is drawn (a scissor on the
  // GPU). A recording renderer keeps the visible part with its texture coordinates cut
  // to match, and drops a quad that is entirely outside.
  std::optional<ScreenRect> clipRect;
};

// Counts of the most recent Render.
struct RenderStats {
  int drawCalls = 0;       // mesh submesh draws plus quad batches
  int meshUploads = 0;     // meshes whose geometry was (re)sent this frame
  int textureUploads = 0;  // textures whose pixels were (re)sent this frame
  int quads = 0;           // quads drawn
  int triangles = 0;       // mesh triangles plus two per quad
};

class IRenderer {
 public:
  virtual ~IRenderer() = default;

  // Draws every enabled camera of `world` (lowest depth first, each clearing to its
  // backgroundColor; a later camera whose background alpha is 0 clears depth only and
  // draws over the earlier ones) with the active renderers its cullingMask sees: opaque ones
  // first, nearest first, then transparent ones (material alpha < 1 or a transparent
  // shader) farthest first. Then the quads submitted since the last Render, in
  // sortingOrder (stable), after which the quad list is empty. `widthPx` x `heightPx`
  // is the drawable size; keep Engine::SetScreenSize equal to it so picking matches.
  virtual void Render(World& world, int widthPx, int heightPx) = 0;
  // Queues a quad for the next Render.
  virtual void SubmitQuad(const QuadCommand& quad) = 0;
  // The last rendered frame, RGBA8, top row first. Call after Render and before the
  // buffers are swapped. False when the renderer keeps no pixels.
  virtual bool ReadPixels(Image& out) = 0;
  virtual RenderStats lastFrameStats() const = 0;
};

}  // namespace engine
