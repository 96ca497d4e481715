#pragma once
// Catalog preview pictures from the network, kept in the picture cache folder
// "<persistent data>/ImageCache/" under the picture key of their URL. A picture is
// fetched once; afterwards it is read from the cache without network access. Preview
// files are never deleted.
//
// Shared instance: a persistent scene object "AsyncImageDownload" (SceneSingleton).
// Set-up (Awake) loads "UI/placeholder" into `placeholder` when none is set and
// creates the cache folder. Main thread only; downloads are tasks of the instance.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/SceneSingleton.h"
#include "engine/core/Task.h"
#include "engine/resources/Texture2D.h"

namespace engine {
class UiImage;
}

class AsyncImageDownload : public engine::SceneSingleton<AsyncImageDownload> {
 public:
  // Shown while a picture loads, and instead of one that could not be had.
  std::shared_ptr<engine::Sprite> placeholder;

  static constexpr const char* kPlaceholderSprite = "UI/placeholder";
  static constexpr const char* kCacheFolderName = "/ImageCache/";
  // Pictures larger than this (bytes, or pixels a side) are refused.
  static constexpr int64_t kMaxPictureBytes = 16 << 20;
  static constexpr int kMaxPictureSide = 2048;

  void Awake() override;

  // Shows the placeholder in `image`, then the picture of `url`: at once from the cache
  // folder when it is there, else once fetched (an HTTP 200-299 answer that decodes as
  // a PNG within the caps), when `image` still exists. The fetched picture is written
  // to the cache (atomically) before it is shown. A failed fetch or decode keeps the
  // placeholder, logs a warning and caches nothing. A cached file that no longer
  // decodes is removed and fetched again. Null `image`: nothing happens.
  void SetAsyncImage(const std::string& url, engine::UiImage* image);

  // "<persistent data>/ImageCache/"
  static std::string CacheFolder();
  // The cache file of `url`: CacheFolder() + PictureKey(url). Built from digits only,
  // so it never leaves the cache folder.
  static std::filesystem::path CachePath(const std::string& url);
  // Decimal text of PictureHash over the UTF-16 code units of `url` (UTF-8; a byte
  // that starts no valid sequence counts as U+FFFD).
  static std::string PictureKey(const std::string& url);
  // Two accumulators start at 5381; walking the units in pairs (and stopping at a zero
  // unit), the first becomes (itself * 33) ^ the pair's first unit and the second
  // (itself * 33) ^ its second unit; the hash is first + second * 1566083941, all
  // with 32-bit wrap-around.
  static uint32_t PictureHash(std::u16string_view units);
  static std::u16string ToUtf16(std::string_view utf8);

 private:
  engine::Task DownloadImage(std::string url, std::filesystem::path file, engine::Ref<engine::UiImage> image);
  // A sprite over the whole PNG, or null (with `error`) when it does not decode.
  static std::shared_ptr<engine::Sprite> Decode(std::string_view png, engine::Image* decoded, std::string* error);
};
