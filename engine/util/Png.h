#pragma once
// PNG decode and encode over libpng. Decoding is for untrusted input too: the
// dimensions are checked against a cap before any pixel memory is allocated.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, rows top to bottom
};

struct PngLimits {
  int maxWidth = 4096;
  int maxHeight = 4096;
};

// False with `error` set when the data is not a PNG, is damaged or exceeds the limits.
bool DecodePng(std::string_view data, Image& out, std::string* error = nullptr, PngLimits limits = {});
// RGBA8 image to PNG bytes; false on failure.
bool EncodePng(const Image& image, std::string& out, std::string* error = nullptr);

}  // namespace engine
