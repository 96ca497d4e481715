// A package's material entry: the input is the material's JSON, in a package that also
// holds one small picture its textures may name ("t.png").
#include "content/LoadFromFile.h"
#include "engine/util/Png.h"
#include "engine/util/ZipPackage.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string g_picture;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Quiet();
  engine::Image image;
  image.width = 2;
  image.height = 2;
  image.rgba.assign(16, 200);
  engine::EncodePng(image, g_picture);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string zip =
      fuzzsupport::StoredZip({{"m.mat", std::string(fuzzsupport::Text(data, size))}, {"t.png", g_picture}});
  engine::ZipOpenResult opened = engine::ZipPackage::OpenBytes(std::move(zip), "fuzz");
  if (!opened) return 0;  // an entry over the caps
  LoadFromFile::ReadMaterial(*opened.package, "m");
  return 0;
}
