// A downloaded slime package as the loaders read it: the archive, then every material
// and sound clip in it, as SetMat takes them.
#include "content/LoadFromFile.h"
#include "engine/util/ZipPackage.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The name must be longer than the suffix, so an entry called just ".mat" does not match; the
// length test also keeps the subtraction from wrapping.
bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::ZipOpenResult opened = engine::ZipPackage::OpenBytes(std::string(fuzzsupport::Text(data, size)), "fuzz");
  // A refused archive is an ordinary outcome, not a failure.
  if (!opened) return 0;
  const engine::ZipPackage& package = *opened.package;
  for (const engine::ZipEntryInfo& entry : package.entries()) {
    if (entry.directory) continue;
    if (EndsWith(entry.name, ".mat")) {
      // The loaders take names without the extension: "a/b.mat" is read as "a/b".
      LoadFromFile::ReadMaterial(package, entry.name.substr(0, entry.name.size() - 4));
    } else if (EndsWith(entry.name, ".wav") || EndsWith(entry.name, ".ogg")) {
      // Both extensions give the same base name, so a package with "x.wav" and "x.ogg" asks for
      // "x" twice. A null clip is accepted as a refusal.
      auto clip = LoadFromFile::ReadClip(package, entry.name.substr(0, entry.name.size() - 4));
      if (clip && clip->decodedBytes() > engine::AudioClip::kMaxDecodedBytes)
        fuzzsupport::Broken("a clip past the cap was accepted");
    } else if (entry.size <= (1u << 20)) {
      package.Read(entry.name);
    }
  }
  return 0;
}
