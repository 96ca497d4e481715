#pragma once
// Builds the downloadable package and the preview picture of one catalog entry.
// Package entries (names inside the archive, never paths):
//   <metaId>.mat         material JSON, the built-in material format, with texture
//                        names that are entry names of this package
//   <metaId>_main.png    body texture
//   <sound>_1.wav .. _3  squish clips: the recorded clips from <assets>/Audio/<sound>/
//                        when they exist, else synthesized ones

#include <filesystem>
#include <string>

#include "engine/util/Png.h"

struct PackageSource {
  std::string metaId;
  std::string sound;
};

struct BuiltPackage {
  std::string zipBytes;
  std::string previewPng;
  int recordedClips = 0;  // clips taken from the assets (the rest were synthesized)
};

class PackageBuilder {
 public:
  static constexpr int kClips = 3;
  explicit PackageBuilder(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}

  // False with `error` when a file cannot be made.
  bool Build(const PackageSource& source, const std::filesystem::path& zipFile, BuiltPackage& out,
             std::string& error) const;
  // The material JSON text for `metaId`.
  static std::string MaterialJson(const std::string& metaId);

 private:
  std::filesystem::path assetsDir_;
};
