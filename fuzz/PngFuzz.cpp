// Pictures: downloaded previews, textures in packages, the picture cache.
#include "engine/util/Png.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Image image;
  std::string error;
  if (!engine::DecodePng(fuzzsupport::Text(data, size), image, &error, engine::PngLimits{2048, 2048})) return 0;
  // Signs are checked before the conversion to size_t, where a negative side would become huge.
  // Four bytes per pixel: a 2 by 2 picture needs exactly 16.
  if (image.width <= 0 || image.height <= 0 || image.width > 2048 || image.height > 2048 ||
      image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
    fuzzsupport::Broken("a decoded picture of the wrong shape");
  return 0;
}
