/*
 * Tests the preview picture loader against a local server: how a URL becomes a cache file name,
 * and whether a picture comes from the network, from the cache or stays the placeholder. The key
 * test is plain computation and needs no engine. The fixture tests install an HTTP client on the
 * test engine, script a reply in server_, call SetAsyncImage and then run frames with RunUntil,
 * because a download finishes only while the engine runs. A reply has to be set before its URL is
 * asked for.
 */
#include "content/AsyncImageDownload.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "tests/common/EngineTest.h"
#include "tests/content/DownloadTestSupport.h"

namespace {

namespace fs = std::filesystem;
using downloadtest::LoopbackServer;
using downloadtest::RunUntil;

// Worked through by hand from the rule (5381 * 33 = 177573 = 0x2B5A5, and 5381 *
// 1566083941 = 371851769 modulo 2^32):
//   ""  : 5381 + 371851769                               = 371857150
//   "a" : (0x2B5A5 ^ 0x61 = 177604) + 371851769          = 372029373
//   "é" : one unit U+00E9, (0x2B5A5 ^ 0xE9 = 177484) + 371851769 = 372029253
TEST(AsyncImageDownloadKeyTest, PictureKeysFollowTheHashOverUtf16Units) {
  EXPECT_EQ(AsyncImageDownload::PictureHash(u""), 371857150u);
  EXPECT_EQ(AsyncImageDownload::PictureHash(u"a"), 372029373u);
  EXPECT_EQ(AsyncImageDownload::PictureKey("a"), "372029373");
  // The key is the hash written in decimal. Hashing the two bytes instead of the one decoded unit
  // would give another number, and so another file name.
  EXPECT_EQ(AsyncImageDownload::PictureKey("\xC3\xA9"), "372029253");  // "é" in UTF-8: two bytes, one unit
  // The second unit of a pair feeds the second accumulator.
  EXPECT_EQ(AsyncImageDownload::PictureHash(u"ab"), 177604u + (177573u ^ 0x62u) * 1566083941u);
  // A zero unit ends the walk.
  EXPECT_EQ(AsyncImageDownload::PictureHash(std::u16string(u"a\0b", 3)), AsyncImageDownload::PictureHash(u"a"));
  // Here the zero is the first unit of a pair; in the check above it is the second, so both places
  // where the walk can stop are covered. The explicit length 4 is needed because a string built
  // from the bare literal would end at the zero.
  EXPECT_EQ(AsyncImageDownload::PictureHash(std::u16string(u"ab\0c", 4)), AsyncImageDownload::PictureHash(u"ab"));

  // Outside the BMP a character is a surrogate pair; broken UTF-8 is U+FFFD per byte.
  EXPECT_EQ(AsyncImageDownload::ToUtf16("\xF0\x9F\x98\x80"), std::u16string(u"\xD83D\xDE00"));
  EXPECT_EQ(AsyncImageDownload::ToUtf16("x\xFFy"), std::u16string(u"x\xFFFDy"));
  // Each of the three bytes is replaced on its own, so one rejected sequence gives three units,
  // not one.
  EXPECT_EQ(AsyncImageDownload::ToUtf16("\xE0\x80\x80"), std::u16string(u"\xFFFD\xFFFD\xFFFD"));  // overlong

  const std::string url = "http://127.0.0.1:8765/content/previews/cotton_candy.png";
  EXPECT_EQ(AsyncImageDownload::PictureKey(url), AsyncImageDownload::PictureKey(url));
  // The query is part of the key, so a URL with a new version suffix gets its own cache file
  // instead of the old picture.
  EXPECT_NE(AsyncImageDownload::PictureKey(url), AsyncImageDownload::PictureKey(url + "?v=2"));
}

class AsyncImageDownloadTest : public testing_support::EngineTest {
 protected:
  // The base set-up comes first because it provides the engine that the client is installed on.
  void SetUp() override {
    EngineTest::SetUp();
    engine::HttpClient::Install(engine());
  }

  engine::UiImage* NewImage() {
    return engine::RectTransform::Create("Picture", nullptr)->gameObject()->AddComponent<engine::UiImage>();
  }
  fs::path CacheFile(const std::string& url) {
    return dataDir() / "ImageCache" / AsyncImageDownload::PictureKey(url);
  }

  // Belongs to the fixture, not to the engine, so its replies and request counts survive
  // RestartEngine.
  LoopbackServer server_;
};

TEST_F(AsyncImageDownloadTest, SetUpLoadsThePlaceholderAndMakesTheCacheFolder) {
  AsyncImageDownload* loader = AsyncImageDownload::Instance();
  EXPECT_EQ(loader->gameObject()->name(), "AsyncImageDownload");
  EXPECT_TRUE(loader->gameObject()->dontDestroyOnLoad());
  EXPECT_TRUE(fs::is_directory(dataDir() / "ImageCache"));
  ASSERT_NE(loader->placeholder, nullptr);
  EXPECT_EQ(loader->placeholder->texture, engine::UiImage::LoadSprite("UI/placeholder")->texture);
  // The file name is the bare key with no extension; 372029373 is the hash of "a" worked out
  // above.
  EXPECT_EQ(AsyncImageDownload::CachePath("a").string(), dataDir().string() + "/ImageCache/372029373");
}

TEST_F(AsyncImageDownloadTest, APreviewIsFetchedOnceAndThenServedFromTheCache) {
  const std::string path = "/previews/jelly.png";
  // Width and height differ so that swapping them would show, and the colour channels differ so
  // that the cached pixel can be told by channel.
  server_.Set(path, {200, "OK", downloadtest::Png(24, 16, 255, 90, 180)});
  const std::string url = server_.Url(path);
  AsyncImageDownload* loader = AsyncImageDownload::Instance();

  engine::LogCapture cap;
  engine::UiImage* first = NewImage();
  loader->SetAsyncImage(url, first);
  // No frame has run yet, so the placeholder must be set inside the call itself.
  EXPECT_EQ(first->sprite, loader->placeholder);
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Info, "downloading new image:" + dataDir().string() + "/ImageCache/" +
                                                      AsyncImageDownload::PictureKey(url)));
  ASSERT_TRUE(RunUntil(engine(), [&] { return first->sprite != loader->placeholder; }));
  ASSERT_NE(first->sprite, nullptr);
  EXPECT_FLOAT_EQ(first->sprite->width, 24);
  EXPECT_FLOAT_EQ(first->sprite->height, 16);
  engine::Image cached;
  ASSERT_TRUE(engine::DecodePng(downloadtest::ReadBytes(CacheFile(url)), cached));
  EXPECT_EQ(cached.width, 24);
  EXPECT_EQ(cached.rgba[0], 255);
  EXPECT_EQ(cached.rgba[1], 90);
  EXPECT_EQ(server_.Requests(path), 1);

  // A second image, and the next run of the app: from the cache, at once, no request.
  engine::UiImage* second = NewImage();
  // The check follows with no frame in between: a cached picture has to be in place when the call
  // returns.
  loader->SetAsyncImage(url, second);
  ASSERT_NE(second->sprite, loader->placeholder);
  EXPECT_FLOAT_EQ(second->sprite->width, 24);
  // The client was installed on the previous engine, so it is installed again, and the loader is
  // fetched through Instance() instead of the old pointer.
  RestartEngine();
  engine::HttpClient::Install(engine());
  engine::UiImage* third = NewImage();
  AsyncImageDownload::Instance()->SetAsyncImage(url, third);
  ASSERT_NE(third->sprite, nullptr);
  EXPECT_FLOAT_EQ(third->sprite->height, 16);
  // Gives a stray request time to reach the server before the count is checked; it must still be 1
  // after three images.
  engine().RunFor(0.2);
  EXPECT_EQ(server_.Requests(path), 1);
}

TEST_F(AsyncImageDownloadTest, AFailedPreviewKeepsThePlaceholderAndIsNotCached) {
  struct Case {
    const char* path;
    LoopbackServer::Reply reply;
  };
  // Each case fails for a different reason: status, undecodable body, empty body, a side one pixel
  // over the limit, and a valid picture sent with status 500, which shows that the status counts
  // even when the body decodes.
  const std::vector<Case> cases = {
      {"/missing.png", {404, "Not Found", "no"}},
      {"/text.png", {200, "OK", "this is not a picture"}},
      {"/empty.png", {200, "OK", ""}},
      {"/huge.png", {200, "OK", downloadtest::Png(AsyncImageDownload::kMaxPictureSide + 1, 2, 1, 2, 3)}},
      {"/error.png", {500, "Internal Server Error", downloadtest::Png(4, 4, 1, 2, 3)}},
  };
  AsyncImageDownload* loader = AsyncImageDownload::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    server_.Set(c.path, c.reply);
    engine::LogCapture cap;
    engine::UiImage* image = NewImage();
    loader->SetAsyncImage(server_.Url(c.path), image);
    // The sprite does not change on failure, so the log line naming the URL is the sign that the
    // loader has finished with the answer.
    ASSERT_TRUE(RunUntil(engine(), [&] { return cap.ContainsText("preview " + server_.Url(c.path)); }));
    engine().RunFor(0.1);
    EXPECT_EQ(image->sprite, loader->placeholder);
    EXPECT_FALSE(fs::exists(CacheFile(server_.Url(c.path))));
  }
  // Counts every entry in the folder, so a leftover under some other name, such as a partial file,
  // would be noticed too.
  EXPECT_EQ(std::distance(fs::directory_iterator(dataDir() / "ImageCache"), fs::directory_iterator()), 0);
}

TEST_F(AsyncImageDownloadTest, APictureForAGoneImageIsStillCached) {
  // The last value is how many body bytes the server sends before it waits for Release; 10 keeps
  // the download unfinished while the image is destroyed.
  server_.Set("/p.png", {200, "OK", downloadtest::Png(4, 4, 9, 9, 9), 10});
  const std::string url = server_.Url("/p.png");
  engine::UiImage* image = NewImage();
  AsyncImageDownload::Instance()->SetAsyncImage(url, image);
  // Waits until the request has arrived, so the image disappears during the download and not
  // before it.
  ASSERT_TRUE(RunUntil(engine(), [&] { return server_.Requests("/p.png") == 1; }));
  engine().world().Destroy(image->gameObject());
  engine().RunFor(0.05);
  server_.Release();
  ASSERT_TRUE(RunUntil(engine(), [&] { return fs::exists(CacheFile(url)); }));
}

TEST_F(AsyncImageDownloadTest, ABrokenCacheFileIsFetchedAgain) {
  server_.Set("/p.png", {200, "OK", downloadtest::Png(6, 6, 9, 9, 9)});
  const std::string url = server_.Url("/p.png");
  AsyncImageDownload* loader = AsyncImageDownload::Instance();
  // Places undecodable bytes under the exact name the loader looks up, so the file exists but
  // cannot be used.
  ASSERT_TRUE(engine::WriteFileAtomic(CacheFile(url), "torn"));
  engine::UiImage* image = NewImage();
  loader->SetAsyncImage(url, image);
  EXPECT_EQ(image->sprite, loader->placeholder);
  ASSERT_TRUE(RunUntil(engine(), [&] { return image->sprite != loader->placeholder; }));
  EXPECT_FLOAT_EQ(image->sprite->width, 6);
  engine::Image cached;
  // The new download must also replace the bad file, or each later run would fetch the picture
  // again.
  EXPECT_TRUE(engine::DecodePng(downloadtest::ReadBytes(CacheFile(url)), cached));
}

}  // namespace
