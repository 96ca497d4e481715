/*
 * Converts between PNG bytes and 8-bit RGBA pixels with libpng's simplified png_image interface.
 * Decoding reads the header, checks the dimensions and then reads the pixels, and it fills the
 * output image only once all of that has succeeded. Encoding runs the writer twice, first without
 * a buffer to learn the size and then into a string of that size.
 */
#include "engine/util/Png.h"

#include <png.h>

#include <cstring>

namespace engine {

bool DecodePng(std::string_view data, Image& out, std::string* error, PngLimits limits) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // The length test comes first so that the signature check cannot read past a short buffer.
  if (data.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(data.data()), 0, 8) != 0)
    return fail("not a PNG image");
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
    return fail(std::string("damaged PNG: ") + image.message);
  // Both sides are compared as 64-bit values: a huge unsigned width cast to int could turn
  // negative and pass the limit.
  if (image.width == 0 || image.height == 0 || int64_t(image.width) > limits.maxWidth ||
      int64_t(image.height) > limits.maxHeight) {
    png_image_free(&image);
    return fail("PNG dimensions " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " exceed the limit of " + std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight));
  }
  image.format = PNG_FORMAT_RGBA;
  // Rows are packed without padding at 4 bytes per pixel, so 4096x4096 takes 67108864 bytes.
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    std::string why = std::string("damaged PNG: ") + image.message;
    png_image_free(&image);
    return fail(why);
  }
  out.width = int(image.width);
  out.height = int(image.height);
  out.rgba = std::move(pixels);
  return true;
}

bool EncodePng(const Image& img, std::string& out, std::string* error) {
  // libpng relies on the dimensions alone and would read past a shorter buffer. A 2x3 image must
  // hold exactly 24 bytes.
  if (img.width <= 0 || img.height <= 0 || img.rgba.size() != size_t(img.width) * img.height * 4) {
    if (error) *error = "image has no pixels or a wrong buffer size";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(img.width);
  image.height = png_uint_32(img.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, img.rgba.data(), 0, nullptr)) {
    if (error) *error = std::string("PNG encode failed: ") + image.message;
    return false;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, img.rgba.data(), 0, nullptr)) {
    if (error) *error = std::string("PNG encode failed: ") + image.message;
    return false;
  }
  out.resize(size);
  return true;
}

}  // namespace engine
