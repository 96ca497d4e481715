/*
 * Emits one quad over the whole rectangle, turning uvRect's origin and size into corner
 * coordinates.
 */
#include "engine/ui/RawImage.h"

namespace engine {

void RawImage::Populate(const GraphicDrawContext& ctx, std::vector<QuadCommand>& out) {
  Uv uv{uvRect.x, uvRect.y, uvRect.x + uvRect.width, uvRect.y + uvRect.height};
  EmitQuad(ctx, ctx.rect, uv, DrawColor(ctx.alpha), texture, out);
}

}  // namespace engine
