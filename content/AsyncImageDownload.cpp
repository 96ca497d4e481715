/*
 * Shows a placeholder in an image, then replaces it with a PNG from disk or from the network.
 * SetAsyncImage tries the cache file first and starts DownloadImage when that file is absent or
 * unusable. Both routes go through Decode, so the size limits on a side apply to cached and
 * fetched pictures alike. File names come from a hash of the URL, so the hash and the UTF-16
 * conversion feeding it must stay stable for existing cache files to be found.
 */
#include "content/AsyncImageDownload.h"

#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/UiImage.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "engine/util/Png.h"

namespace fs = std::filesystem;

void AsyncImageDownload::Awake() {
  // A placeholder assigned before this runs is kept.
  if (!placeholder) placeholder = engine::UiImage::LoadSprite(kPlaceholderSprite);
  std::error_code ec;
  fs::path folder = CacheFolder();
  if (!fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) engine::Log::Error("cannot create the picture cache " + folder.string() + ": " + ec.message());
  }
}

std::string AsyncImageDownload::CacheFolder() {
  // The folder name brings its own slashes at both ends, so plain string joining works here, and
  // CachePath can append the key directly.
  return engine::Engine::Get().persistentDataPath().string() + kCacheFolderName;
}

fs::path AsyncImageDownload::CachePath(const std::string& url) { return fs::path(CacheFolder() + PictureKey(url)); }

std::string AsyncImageDownload::PictureKey(const std::string& url) {
  return std::to_string(PictureHash(ToUtf16(url)));
}

// The arithmetic is unsigned, so overflow wraps in a defined way. The text "a" has no second unit:
// the first accumulator becomes (5381 * 33) ^ 97 = 177604, the second stays 5381, and the result
// is 372029373.
uint32_t AsyncImageDownload::PictureHash(std::u16string_view units) {
  uint32_t first = 5381, second = 5381;
  for (size_t i = 0; i < units.size(); i += 2) {
    if (units[i] == 0) break;
    first = (first * 33u) ^ uint32_t(units[i]);
    if (i + 1 >= units.size() || units[i + 1] == 0) break;
    second = (second * 33u) ^ uint32_t(units[i + 1]);
  }
  return first + second * 1566083941u;
}

std::u16string AsyncImageDownload::ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for every input: UTF-16 never needs more units than UTF-8 has bytes, a four-byte
  // sequence becoming two units.
  out.reserve(utf8.size());
  size_t i = 0;
  const size_t n = utf8.size();
  auto byte = [&](size_t k) { return uint8_t(utf8[k]); };
  // The bounds test makes a sequence cut off by the end of the text fail its branch instead of
  // reading past it.
  auto continuation = [&](size_t k) { return k < n && (byte(k) & 0xC0) == 0x80; };
  while (i < n) {
    uint8_t b = byte(i);
    // These defaults stand when no branch accepts the bytes: one replacement character is written
    // and the scan moves on a single byte, so it picks up again at the next valid sequence.
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if (b >= 0xC2 && b <= 0xDF && continuation(i + 1)) {
      // C3 A9 gives (3 << 6) | 0x29 = 0xE9. Lead bytes C0 and C1 are excluded above because they
      // could only start overlong forms.
      cp = (uint32_t(b & 0x1F) << 6) | (byte(i + 1) & 0x3F);
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF && continuation(i + 1) && continuation(i + 2)) {
      uint32_t v = (uint32_t(b & 0x0F) << 12) | (uint32_t(byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
      // Overlong forms and encoded surrogates are not characters.
      if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
        cp = v;
        len = 3;
      }
    } else if (b >= 0xF0 && b <= 0xF4 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
      uint32_t v = (uint32_t(b & 0x07) << 18) | (uint32_t(byte(i + 1) & 0x3F) << 12) |
                   (uint32_t(byte(i + 2) & 0x3F) << 6) | (byte(i + 3) & 0x3F);
      // The lower bound rejects overlong forms; the upper one is needed because lead byte F4 can
      // encode values beyond U+10FFFF.
      if (v >= 0x10000 && v <= 0x10FFFF) {
        cp = v;
        len = 4;
      }
    }
    if (cp >= 0x10000) {
      // Splits the value into a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits give
      // 0xD83D and whose lower ten bits give 0xDE00.
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
    i += len;
  }
  return out;
}

std::shared_ptr<engine::Sprite> AsyncImageDownload::Decode(std::string_view png, engine::Image* decoded,
                                                           std::string* error) {
  auto texture = std::make_shared<engine::Texture2D>();
  if (!engine::DecodePng(png, texture->image, error, engine::PngLimits{kMaxPictureSide, kMaxPictureSide}))
    return nullptr;
  // Copied out before the texture is moved into the sprite, for the caller that still has to
  // encode the pixels.
  if (decoded) *decoded = texture->image;
  return engine::Sprite::Whole(std::move(texture));
}

void AsyncImageDownload::SetAsyncImage(const std::string& url, engine::UiImage* image) {
  if (!image) return;
  image->sprite = placeholder;
  fs::path file = CachePath(url);
  std::error_code ec;
  if (fs::is_regular_file(file, ec)) {
    std::string bytes, error;
    if (engine::ReadFileLimited(file, size_t(kMaxPictureBytes), bytes, &error)) {
      if (auto sprite = Decode(bytes, nullptr, &error)) {
        image->sprite = std::move(sprite);
        return;
      }
    }
    engine::Log::Warning("cached preview " + file.string() + " is unusable (" + error + "); fetching it again");
    fs::remove(file, ec);
  }
  // The image is passed as a Ref because it may be destroyed while the fetch is waiting.
  StartCoroutine(DownloadImage(url, std::move(file), engine::Ref<engine::UiImage>(image)));
}

// The URL and path are taken by value, since the coroutine outlives the arguments of the call that
// started it.
engine::Task AsyncImageDownload::DownloadImage(std::string url, fs::path file, engine::Ref<engine::UiImage> image) {
  engine::Log::Info("downloading new image:" + CacheFolder() + file.filename().string());
  engine::HttpClient* client = engine::HttpClient::Current();
  if (!client) {
    engine::Log::Warning("preview " + url + ": no HTTP client is installed");
    co_return;
  }
  engine::HttpRequest request;
  request.url = url;
  request.maxBodyBytes = kMaxPictureBytes;
  engine::HttpResponse response = co_await client->Fetch(std::move(request));
  if (!response.ok() || response.body.empty()) {
    engine::Log::Warning("preview " + url + " failed: " + response.Describe());
    co_return;
  }
  engine::Image picture;
  std::string error;
  std::shared_ptr<engine::Sprite> sprite = Decode(response.body, &picture, &error);
  if (!sprite) {
    engine::Log::Warning("preview " + url + " is not a usable picture: " + error);
    co_return;
  }
  std::string png;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // Stores a fresh encoding of the decoded pixels, not the received bytes. A failure here only
  // costs the cache entry; the picture is still shown below.
  if (!engine::EncodePng(picture, png, &error) || !engine::WriteFileAtomic(file, png, &error))
    engine::Log::Warning("cannot cache the preview " + file.string() + ": " + error);
  if (engine::UiImage* target = image.get()) target->sprite = std::move(sprite);
}
