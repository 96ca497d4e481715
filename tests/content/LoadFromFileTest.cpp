/*
 * Drives the loader through a real engine, with catalogs served from a loopback server and
 * packages written as zip files into the test's data directory. Loads that need the network or a
 * package finish while the engine runs, so those tests start an operation, pump with RunUntil
 * until its callback sets a flag, and then inspect renderers, audio sources, MatDic, audioDic,
 * preferences and logged events. Work that needs no package is expected to finish inside the call,
 * and is checked without pumping. Failure cases check two things together: whether the callback
 * runs, and that earlier state is left as it was.
 */
#include "content/LoadFromFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "analytics/EventLogger.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "engine/util/Settings.h"
#include "engine/util/ZipPackage.h"
#include "tests/common/AudioFiles.h"
#include "tests/common/EngineTest.h"
#include "tests/content/DownloadTestSupport.h"

namespace {

namespace fs = std::filesystem;
using downloadtest::LoopbackServer;
using downloadtest::RunUntil;

// Replaces the static play-screen hook with a recorder and supplies packages, renderers and an
// HTTP client. The client is not installed by SetUp, so a test can also run with none.
class LoadFromFileTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The event logger is a shared instance, so events from an earlier test would otherwise be
    // counted by CatalogFailures.
    EventLogger::Instance().ClearLogged();
    savedOpen_ = LoadFromFile::openPlayScreen;
    // The lambda captures this fixture while the hook is static and outlives it. TearDown must
    // therefore put the saved hook back, or a later call would write into a destroyed opened_.
    LoadFromFile::openPlayScreen = [this](const SlimeData& d) { opened_.push_back(d.metaId); };
  }
  void TearDown() override {
    LoadFromFile::openPlayScreen = savedOpen_;
    EngineTest::TearDown();
  }

  // Installs the client on first use and returns the same one afterwards. Tests that fetch call it
  // before DownloadLevelJsonFile; without a client the fetch ends at once with an empty error.
  engine::HttpClient& Client() {
    if (!engine::HttpClient::Current()) engine::HttpClient::Install(engine());
    return *engine::HttpClient::Current();
  }

  // A package is stored under its bare id with no ".zip" extension, although the download URL has
  // one.
  fs::path Package(const std::string& name) { return dataDir() / name; }
  void WritePackage(const std::string& id, const std::string& sound) {
    downloadtest::WriteZip(Package(id), downloadtest::SlimePackage(id, sound));
  }

  // Starts the renderer with previous_ as its one material, so a test can tell an untouched
  // renderer from one that was given an empty slot.
  engine::Renderer* Body(const std::string& name = "Body") {
    auto* body = engine().world().CreateObject(name);
    auto* renderer = body->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(previous_);
    return renderer;
  }

  // "DownloadJsonFailed" events logged so far, their "error" values.
  std::vector<std::string> CatalogFailures() {
    std::vector<std::string> out;
    for (const auto& e : EventLogger::Instance().logged())
      if (e.name == "DownloadJsonFailed") out.push_back(e.parameters.count("error") ? e.parameters.at("error") : "?");
    return out;
  }

  std::function<void(const SlimeData&)> savedOpen_;
  // Ids passed to openPlayScreen, in call order; ChangeScene tests read it to see whether and when
  // the screen opened.
  std::vector<std::string> opened_;
  std::shared_ptr<engine::Material> previous_ = std::make_shared<engine::Material>();
};

// Describes a slime that has a resource URL, unlike the built-in one, which sets just metaId. The
// URL is never served here: tests place the package on disk themselves or leave it out.
SlimeData Downloaded(const std::string& id, const std::string& sound = "snd") {
  SlimeData d;
  d.metaId = id;
  d.sound = sound;
  d.resourceURL = "http://127.0.0.1:9/content/packages/" + id + ".zip";
  return d;
}

TEST_F(LoadFromFileTest, TheFirstInstanceStaysTheSharedOne) {
  LoadFromFile* shared = LoadFromFile::Instance();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->gameObject()->name(), "LoadFromFile");
  EXPECT_TRUE(shared->gameObject()->dontDestroyOnLoad());
  // Adding a second component must not take over the shared instance, so callers that go through
  // Instance() keep the same caches.
  auto* other = engine().world().CreateObject("Other")->AddComponent<LoadFromFile>();
  EXPECT_NE(other, shared);
  EXPECT_EQ(LoadFromFile::Instance(), shared);
}

TEST_F(LoadFromFileTest, CatalogFetchStoresTheBodyByteForByte) {
  LoopbackServer server;
  // Odd spacing and a trailing byte the parser would not keep: stored as served.
  const std::string body = "{ \"slime\" :[ {\"metaId\": \"remote_one\"} ] }\r\n\n";
  server.Set("/content/resource_v2.json", {200, "OK", body});
  engine().settings().Set("catalog.url", server.Url("/content/resource_v2.json"));
  // An existing catalog is planted first, so the test proves replacement and not just creation of
  // the file.
  ASSERT_TRUE(engine::WriteFileAtomic(dataDir() / "resource_v2.json", "old catalog"));
  Client();

  bool done = false;
  LoadFromFile::DownloadLevelJsonFile([&] { done = true; });
  EXPECT_FALSE(done);  // returns at once
  ASSERT_TRUE(RunUntil(engine(), [&] { return done; }));
  EXPECT_EQ(downloadtest::ReadBytes(dataDir() / "resource_v2.json"), body);
  EXPECT_TRUE(CatalogFailures().empty());
  // Parse takes no argument and yields the served id, which ties the stored file to what the rest
  // of the program will read.
  auto parsed = JsonDump().Parse();
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->slime.front().metaId, "remote_one");
}

TEST_F(LoadFromFileTest, ACatalogThatDoesNotReadKeepsTheStoredOneAndReportsTheFailure) {
  const std::string good = R"({"slime": [{"metaId": "stored_one"}]})";
  // Four answers that arrive with status 200 but must be refused: a number where a list belongs,
  // text that is not JSON, a string as slimeType, and arrays nested 100,000 deep, which must end
  // as an ordinary failure and not exhaust the stack.
  for (const std::string& body : {std::string("{\"slime\": 5}"), std::string("<html>maintenance</html>"),
                                  std::string(R"({"slime": [{"metaId": "x", "slimeType": "Mixture"}]})"),
                                  "{\"slime\": " + std::string(100000, '[') + std::string(100000, ']') + "}"}) {
    // Cut to 40 characters because the nested body is over 200,000 characters long.
    SCOPED_TRACE(body.substr(0, 40));
    EventLogger::Instance().ClearLogged();
    LoopbackServer server;
    server.Set("/c.json", {200, "OK", body});
    engine().settings().Set("catalog.url", server.Url("/c.json"));
    ASSERT_TRUE(engine::WriteFileAtomic(dataDir() / "resource_v2.json", good));
    Client();
    engine::LogCapture cap;
    bool done = false;
    LoadFromFile::DownloadLevelJsonFile([&] { done = true; });
    ASSERT_TRUE(RunUntil(engine(), [&] { return done; }));
    EXPECT_EQ(downloadtest::ReadBytes(dataDir() / "resource_v2.json"), good);
    EXPECT_TRUE(downloadtest::Logged(cap, engine::LogLevel::Warning, "the stored one is kept"));
    // The HTTP exchange itself succeeded, so the reported error is the response's reason phrase,
    // "OK", even though the body was rejected.
    EXPECT_EQ(CatalogFailures(), std::vector<std::string>{"OK"});
    auto parsed = JsonDump().Parse();
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->slime.front().metaId, "stored_one");
  }
}

TEST_F(LoadFromFileTest, UnusableCatalogAnswersLeaveTheStoredFileAndReportTheStatus) {
  struct Case {
    const char* what;
    int status;
    const char* reason;
    const char* body;
    bool reachable;
    const char* error;
  };
  // The expected error is the reason phrase as the server sent it, not the number: 503 with "Busy
  // Now" must report "Busy Now". A 200 with an empty body also counts as a failure, and an
  // unreachable server reports an empty string.
  for (const Case& c : {Case{"404", 404, "Not Found", "missing", true, "Not Found"},
                        Case{"empty body", 200, "OK", "", true, "OK"},
                        Case{"server error", 503, "Busy Now", "try later", true, "Busy Now"},
                        Case{"no response", 0, "", "", false, ""}}) {
    SCOPED_TRACE(c.what);
    EventLogger::Instance().ClearLogged();
    LoopbackServer server;
    server.Set("/c.json", {c.status, c.reason, c.body});
    engine().settings().Set("catalog.url", c.reachable ? server.Url("/c.json") : "http://127.0.0.1:9/c.json");
    ASSERT_TRUE(engine::WriteFileAtomic(dataDir() / "resource_v2.json", "kept"));
    Client();
    // Counts calls instead of setting a flag, so a handler run twice on a failure path would be
    // noticed.
    int runs = 0;
    LoadFromFile::DownloadLevelJsonFile([&] { ++runs; });
    ASSERT_TRUE(RunUntil(engine(), [&] { return runs > 0; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(downloadtest::ReadBytes(dataDir() / "resource_v2.json"), "kept");
    EXPECT_EQ(CatalogFailures(), std::vector<std::string>{c.error});
  }
}

// With no client installed the handler runs inside the call, so a caller waiting on it is never
// left hanging. The failure is still logged, with an empty error.
TEST_F(LoadFromFileTest, CatalogFetchWithoutAClientStillRunsTheHandler) {
  bool done = false;
  LoadFromFile::DownloadLevelJsonFile([&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_EQ(CatalogFailures(), std::vector<std::string>{""});
  EXPECT_FALSE(fs::exists(dataDir() / "resource_v2.json"));
}

TEST_F(LoadFromFileTest, PreLoadMatOfABuiltInMaterialRunsAtOnceWithoutCaching) {
  // Precondition: the id must exist among the built-in materials, otherwise PreLoadMat would take
  // the package path and the checks below would test something else.
  ASSERT_TRUE(engine().resources().FindFile("Materials/cloud_cream/cloud_cream", ".mat"));
  bool done = false;
  LoadFromFile::Instance()->PreLoadMat("cloud_cream", [&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_FALSE(LoadFromFile::MatDic.contains("cloud_cream"));
}

TEST_F(LoadFromFileTest, PreLoadMatReadsThePackageOnceAndSetMatServesItFromTheCache) {
  WritePackage("remote_jelly", "remote_snd");
  bool loaded = false;
  LoadFromFile::Instance()->PreLoadMat("remote_jelly", [&] { loaded = true; });
  EXPECT_FALSE(loaded);
  ASSERT_TRUE(RunUntil(engine(), [&] { return loaded; }));
  ASSERT_TRUE(LoadFromFile::MatDic.contains("remote_jelly"));
  // The entry is an array with one slot per material; a package yields one slot. Color, float and
  // texture size are checked to show that the material file and its picture were both read.
  const LoadFromFile::MaterialArray& cached = LoadFromFile::MatDic["remote_jelly"];
  ASSERT_EQ(cached.size(), 1u);
  ASSERT_NE(cached[0], nullptr);
  EXPECT_EQ(cached[0]->shader, "Slime/Gloss");
  EXPECT_FLOAT_EQ(cached[0]->color.g, 0.5f);
  EXPECT_FLOAT_EQ(cached[0]->GetFloat("_Gloss"), 0.6f);
  ASSERT_NE(cached[0]->GetTexture("_MainTex"), nullptr);
  EXPECT_EQ(cached[0]->GetTexture("_MainTex")->width(), 8);
  EXPECT_EQ(cached[0]->GetTexture("_MainTex")->height(), 4);

  // From now on the file is not needed: even a removed package serves the material.
  fs::remove(Package("remote_jelly"));
  engine::Renderer* body = Body();
  bool set = false;
  LoadFromFile::Instance()->SetMat(body->gameObject(), "remote_jelly", [&] { set = true; });
  EXPECT_TRUE(set);
  // The arrays hold shared pointers, so equality here means the renderer shares the very same
  // material object as the cache, not a copy with equal values.
  EXPECT_EQ(body->sharedMaterials, cached);
}

TEST_F(LoadFromFileTest, SetMatFromThePackageAppliesTheMaterialAndTakesItsClips) {
  WritePackage("remote_mint", "mint");
  LoadFromFile* loader = LoadFromFile::Instance();
  // Seeds a clip from another package. After SetMat the dictionary must hold exactly the three new
  // clips, which shows that a package's sounds replace the old set instead of being added to it.
  loader->audioDic["stale_1"] = engine::AudioClip::Create("stale_1", 22050, 1, std::vector<float>(10));
  engine::Renderer* body = Body();
  bool set = false;
  loader->SetMat(body->gameObject(), "remote_mint", [&] { set = true; });
  ASSERT_TRUE(RunUntil(engine(), [&] { return set; }));
  ASSERT_EQ(body->sharedMaterials.size(), 1u);
  ASSERT_NE(body->sharedMaterials[0], nullptr);
  EXPECT_EQ(body->sharedMaterials[0]->name, "remote_mint");
  // SetMat applies the material but does not store it; filling MatDic is the job of PreLoadMat.
  EXPECT_FALSE(LoadFromFile::MatDic.contains("remote_mint"));
  ASSERT_EQ(loader->audioDic.size(), 3u);
  for (int i = 1; i <= 3; ++i) {
    auto clip = loader->GetAC("mint_" + std::to_string(i));
    ASSERT_NE(clip, nullptr) << i;
    // Clip i has 100 * i frames, so mint_2 must have 200. The differing lengths catch clips stored
    // under each other's names.
    EXPECT_EQ(clip->frameCount(), size_t(100 * i));
  }
  EXPECT_EQ(loader->GetAC("stale_1"), nullptr);
}

TEST_F(LoadFromFileTest, APackageWithoutTheMaterialGivesAnEmptySlot) {
  downloadtest::WriteZip(Package("bare"), {{"readme.txt", "no material here"}});
  bool loaded = false;
  LoadFromFile::Instance()->PreLoadMat("bare", [&] { loaded = true; });
  ASSERT_TRUE(RunUntil(engine(), [&] { return loaded; }));
  ASSERT_EQ(LoadFromFile::MatDic["bare"].size(), 1u);
  // A null slot is cached, not a missing entry: the package opened, and the absence of a material
  // is remembered as its result.
  EXPECT_EQ(LoadFromFile::MatDic["bare"][0], nullptr);
  engine::Renderer* body = Body();
  // Served from the cache, so the renderer can be checked right away; a null callback must be
  // accepted.
  LoadFromFile::Instance()->SetMat(body->gameObject(), "bare", nullptr);
  ASSERT_EQ(body->sharedMaterials.size(), 1u);
  EXPECT_EQ(body->sharedMaterials[0], nullptr);
}

// Missing, corrupt and unsafely named packages: every operation ends without its
// callback and leaves the renderer, the source and the caches alone.
TEST_F(LoadFromFileTest, UnreadablePackagesEndEveryOperationWithoutItsCallback) {
  WritePackage("cut", "cut");
  std::string whole = downloadtest::ReadBytes(Package("cut"));
  // A zip keeps its central directory at the end, so half the file begins like a valid archive but
  // has no directory to open.
  ASSERT_TRUE(engine::WriteFileAtomic(Package("cut"), whole.substr(0, whole.size() / 2)));
  ASSERT_TRUE(engine::WriteFileAtomic(Package("junk"), "this is not a zip archive"));
  fs::create_directories(dataDir() / "sub");
  WritePackage("sub/inner", "inner");  // a real package, but "sub/inner" is not a package name

  LoadFromFile* loader = LoadFromFile::Instance();
  auto kept = engine::AudioClip::Create("kept", 22050, 1, std::vector<float>(10));
  // Three groups with different outcomes: files that fail to open, a package that is not there,
  // and names refused as package names. The empty string belongs to the last group, since joined
  // to the data directory it would name the directory itself.
  for (const char* name : {"cut", "junk", "absent", "sub/inner", "../x", ""}) {
    SCOPED_TRACE(name);
    engine::LogCapture cap;
    engine::Renderer* body = Body();
    auto* source = body->gameObject()->AddComponent<engine::AudioSource>();
    source->SetClip(kept);
    int callbacks = 0;
    loader->PreLoadMat(name, [&] { ++callbacks; });
    loader->SetMat(body->gameObject(), name, [&] { ++callbacks; });
    loader->SetAudio(source, std::string(name) + "_1", name, [&] { ++callbacks; });
    const std::string id = name;
    if (id == "cut" || id == "junk") {
      // The opens run on a worker: wait until all three have failed.
      auto failures = [&] {
        int n = 0;
        for (const engine::LogLine& line : cap.Lines())
          if (line.level == engine::LogLevel::Warning &&
              line.text.find("cannot open the package of " + id) != std::string::npos)
            ++n;
        return n;
      };
      // One warning for each of PreLoadMat, SetMat and SetAudio. Waiting for the exact count
      // ensures no open is still pending when the state is checked.
      ASSERT_TRUE(RunUntil(engine(), [&] { return failures() == 3; })) << failures();
    } else if (id == "absent") {
      // A package that is simply absent is an ordinary state, so it ends without a warning.
      EXPECT_FALSE(downloadtest::Logged(cap, engine::LogLevel::Warning, "package"));
    } else {
      EXPECT_TRUE(downloadtest::Logged(cap, engine::LogLevel::Warning, "is not a package name"));
    }
    // Gives a wrongly queued callback time to run before the count is checked for zero.
    engine().RunFor(0.2);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(LoadFromFile::MatDic.contains(name));
    EXPECT_EQ(body->sharedMaterials, LoadFromFile::MaterialArray{previous_});
    EXPECT_EQ(source->clip(), kept);
  }
  EXPECT_TRUE(loader->audioDic.empty());
}

TEST_F(LoadFromFileTest, APackagesSoundsTogetherAreCapped) {
  // Four clips of 8-bit silence, each about 21 MiB once decoded: a small package (the zip
  // squeezes the silence) whose sounds together are far past the cap.
  const std::string loud = testing_support::WavFile(1, 44100, 8, testing_support::Silence(1, 5'500'000));
  std::vector<downloadtest::ZipEntry> entries = downloadtest::SlimePackage("loud", "quiet");
  for (int i = 1; i <= 4; ++i) entries.push_back({"loud_" + std::to_string(i) + ".wav", loud});
  downloadtest::WriteZip(Package("loud"), entries);
  // Confirms that the archive itself is small, so the refusal can come just from the decoded size.
  ASSERT_LT(fs::file_size(Package("loud")), 1'000'000u);

  engine::LogCapture cap;
  LoadFromFile* loader = LoadFromFile::Instance();
  bool set = false;
  // Going over the cap is not a failure of the whole load: the callback still runs and the clips
  // that fit are kept.
  loader->SetMat(Body()->gameObject(), "loud", [&] { set = true; });
  ASSERT_TRUE(RunUntil(engine(), [&] { return set; }));
  size_t decoded = 0;
  for (const auto& [name, clip] : loader->audioDic) decoded += clip->decodedBytes();
  EXPECT_LE(decoded, LoadFromFile::kMaxPackageAudioBytes);
  for (const char* name : {"quiet_1", "quiet_2", "quiet_3", "loud_1", "loud_2"})
    EXPECT_NE(loader->GetAC(name), nullptr) << name;
  EXPECT_EQ(loader->GetAC("loud_3"), nullptr);
  EXPECT_EQ(loader->GetAC("loud_4"), nullptr);
  EXPECT_TRUE(downloadtest::Logged(cap, engine::LogLevel::Warning,
                                   "its sounds decode to more than 48 MiB; refused loud_3, loud_4"));
}

// The uncompressed size an entry declares, changed in its local header and in the
// central directory alike, so the archive stays consistent and only the size lies.
std::string WithDeclaredSize(std::string zip, const std::string& entry, uint32_t size) {
  // Writes little-endian, as zip headers require: 8 << 20 becomes the bytes 00 00 80 00.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) zip[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](size_t at) { return size_t(uint8_t(zip[at])) | size_t(uint8_t(zip[at + 1])) << 8; };
  int patched = 0;
  // Scans every offset for the two header signatures instead of walking the directory. The 46
  // bytes are the fixed part of a central header, so the fixed fields read and written below stay
  // inside the string.
  for (size_t at = 0; at + 46 < zip.size(); ++at) {
    if (zip.compare(at, 4, "PK\x03\x04") == 0 && zip.compare(at + 30, entry.size(), entry) == 0 &&
        u16(at + 26) == entry.size()) {
      put32(at + 22, size);
      ++patched;
    } else if (zip.compare(at, 4, "PK\x01\x02") == 0 && zip.compare(at + 46, entry.size(), entry) == 0 &&
               u16(at + 28) == entry.size()) {
      put32(at + 24, size);
      ++patched;
    }
  }
  // Exactly one local and one central header must match. Any other count means the archive was not
  // altered as the test assumes.
  EXPECT_EQ(patched, 2) << entry;
  return zip;
}

TEST_F(LoadFromFileTest, AClipWhoseDeclaredSizeLiesIsRefused) {
  WritePackage("liar", "liar");
  // Each case patches this untouched copy, so the declared sizes do not build on one another.
  const std::string honest = downloadtest::ReadBytes(Package("liar"));
  const size_t real = downloadtest::Wav(100).size();
  struct Case {
    const char* what;
    uint32_t declared;
    const char* error;
  };
  // The three sizes reach different checks: half the real size is exceeded while unpacking, 8 MiB
  // is never filled by the data, and one byte past the file cap is refused as too large.
  const Case cases[] = {
      {"smaller than the data", uint32_t(real / 2), "is damaged: more data than its stored size"},
      {"larger than the data", uint32_t(8 << 20), "is damaged"},
      {"over the file cap", uint32_t(engine::AudioClip::kMaxFileBytes + 1), "is too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(engine::WriteFileAtomic(Package("liar"), WithDeclaredSize(honest, "liar_1.wav", c.declared)));
    engine::LogCapture cap;
    auto* source = engine().world().CreateObject("Source")->AddComponent<engine::AudioSource>();
    source->SetClip(engine::AudioClip::Create("old", 22050, 1, std::vector<float>(7)));
    bool done = false;
    LoadFromFile::Instance()->SetAudio(source, "liar_1", "liar", [&] { done = true; });
    ASSERT_TRUE(RunUntil(engine(), [&] { return done; }));
    // A refused clip clears the source instead of leaving the old sound on it, and the callback
    // still runs.
    EXPECT_EQ(source->clip(), nullptr);
    EXPECT_TRUE(downloadtest::Logged(cap, engine::LogLevel::Warning, c.error));
    // The honest clips of the same package still load.
    done = false;
    LoadFromFile::Instance()->SetAudio(source, "liar_2", "liar", [&] { done = true; });
    ASSERT_TRUE(RunUntil(engine(), [&] { return done; }));
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->frameCount(), 200u);
  }
}

TEST_F(LoadFromFileTest, PackagesAreDecodedOffTheMainThread) {
  std::vector<downloadtest::ZipEntry> entries = downloadtest::SlimePackage("slow", "slow");
  // Two broken entries, a clip and the material's texture, each make the decoder log a line. The
  // thread that logs it is the thread that decoded.
  entries.push_back({"slow_bad.wav", "RIFF\x10\0\0\0WAVEjunkjunk"});
  entries[1].data = "not a picture";  // the material's texture
  downloadtest::WriteZip(Package("slow"), entries);
  std::mutex mutex;
  std::vector<std::pair<std::string, std::thread::id>> lines;
  int sink = engine::Log::AddSink([&](const engine::LogLine& line) {
    // The sink can be called from a worker and the main thread at once, so the list needs the
    // lock.
    std::lock_guard lock(mutex);
    lines.emplace_back(line.text, std::this_thread::get_id());
  });
  bool set = false;
  LoadFromFile::Instance()->SetMat(Body()->gameObject(), "slow", [&] { set = true; });
  // EXPECT rather than ASSERT: a timeout must not return before RemoveSink, because the sink
  // refers to locals of this test. Once it is removed, lines is read without the lock.
  EXPECT_TRUE(RunUntil(engine(), [&] { return set; }));
  engine::Log::RemoveSink(sink);
  int decodeLines = 0;
  for (const auto& [text, thread] : lines) {
    if (text.find("texture slow_main.png") == std::string::npos && text.find("clip slow_bad.wav") == std::string::npos)
      continue;
    ++decodeLines;
    EXPECT_NE(thread, std::this_thread::get_id()) << text;
  }
  // Without this count the loop would pass even if neither decode line had been logged.
  EXPECT_EQ(decodeLines, 2);
}

TEST_F(LoadFromFileTest, MaterialNumbersBeyondTheFloatRangeAreIgnored) {
  // A float ends near 3.4e38, so 1e39 and 1e300 fit a double but not a float. One such component
  // discards the whole color: the main color keeps its default and "_Rim" becomes a default Color.
  // "_Gloss" is left out, while "_Tip", given three numbers, gets alpha 1.
  downloadtest::WriteZip(Package("wild"), {{"wild.mat", R"({"color": [1, 1e39, 0], "floats": {"_Gloss": 1e300,
      "_Soft": 0.25}, "colors": {"_Rim": [-1e39, 0, 0, 1], "_Tip": [0.5, 0.5, 0.5]}})"}});
  engine::ZipOpenResult opened = engine::ZipPackage::Open(Package("wild"));
  ASSERT_TRUE(opened) << opened.error;
  auto material = LoadFromFile::ReadMaterial(*opened.package, "wild");
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->color, engine::Material().color);
  EXPECT_FALSE(material->floats.contains("_Gloss"));
  EXPECT_EQ(material->floats.at("_Soft"), 0.25f);
  EXPECT_EQ(material->colors.at("_Rim"), engine::Color{});
  EXPECT_EQ(material->colors.at("_Tip"), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(LoadFromFileTest, SetAudioKeepsAtMostThreeClips) {
  WritePackage("pkg", "new");
  struct Case {
    const char* what;
    std::vector<std::string> cached;
    std::string clip;
    std::vector<std::string> after;
  };
  // When three clips are cached and a new one arrives, names that do not contain the new name are
  // dropped. With "new_1", "a_1" goes but "new_1_2" and "xnew_1" stay. If all three contain it,
  // nothing is dropped and the new clip is played without being cached. The expected names are
  // listed in sorted order, the order in which audioDic is walked.
  const std::vector<Case> cases = {
      {"room left", {"a_1", "b_1"}, "new_1", {"a_1", "b_1", "new_1"}},
      {"none built on the name", {"a_1", "b_1", "c_1"}, "new_1", {"new_1"}},
      {"variants of the name stay", {"new_1_2", "a_1", "xnew_1"}, "new_1", {"new_1", "new_1_2", "xnew_1"}},
      {"three variants stay, the clip is not cached", {"new_1_1", "new_1_2", "new_1_3"}, "new_1",
       {"new_1_1", "new_1_2", "new_1_3"}},
      {"already cached", {"a_1", "new_1", "c_1"}, "new_1", {"a_1", "c_1", "new_1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadFromFile* loader = LoadFromFile::Instance();
    loader->audioDic.clear();
    // Cached clips have 7 frames and the package's new_1 has 100, so the length tells where the
    // source's clip came from. Even in the already cached case it must be the package's.
    auto old = engine::AudioClip::Create("old", 22050, 1, std::vector<float>(7));
    for (const std::string& name : c.cached) loader->audioDic[name] = old;
    auto* source = engine().world().CreateObject("Source")->AddComponent<engine::AudioSource>();
    bool done = false;
    loader->SetAudio(source, c.clip, "pkg", [&] { done = true; });
    ASSERT_TRUE(RunUntil(engine(), [&] { return done; }));
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->frameCount(), 100u);  // new_1 of the package
    std::vector<std::string> names;
    for (const auto& [name, clip] : loader->audioDic) names.push_back(name);
    EXPECT_EQ(names, c.after);
  }
}

TEST_F(LoadFromFileTest, SetAudioWithoutTheClipOrTheSourceStillRunsTheCallback) {
  WritePackage("pkg", "snd");
  LoadFromFile* loader = LoadFromFile::Instance();

  auto* source = engine().world().CreateObject("Source")->AddComponent<engine::AudioSource>();
  source->SetClip(engine::AudioClip::Create("before", 22050, 1, std::vector<float>(5)));
  bool done = false;
  loader->SetAudio(source, "snd_9", "pkg", [&] { done = true; });
  ASSERT_TRUE(RunUntil(engine(), [&] { return done; }));
  // A clip name the package lacks sets the source's clip to null, and no null entry is left in the
  // dictionary.
  EXPECT_EQ(source->clip(), nullptr);
  EXPECT_TRUE(loader->audioDic.empty());

  auto* gone = engine().world().CreateObject("Gone")->AddComponent<engine::AudioSource>();
  done = false;
  loader->SetAudio(gone, "snd_1", "pkg", [&] { done = true; });
  // Destroyed after the load has started but before the engine runs again, so the load finishes
  // with no source to give the clip to. The callback must still run, and the clip is not cached
  // even though the package has it.
  engine().world().DestroyImmediate(gone->gameObject());
  ASSERT_TRUE(RunUntil(engine(), [&] { return done; }));
  EXPECT_TRUE(loader->audioDic.empty());
}

TEST_F(LoadFromFileTest, ChangeSceneOpensBuiltInAndCachedSlimesAtOnce) {
  SlimeData builtIn;
  builtIn.metaId = "cloud_cream";
  LoadFromFile::Instance()->ChangeScene(builtIn);
  EXPECT_EQ(opened_, std::vector<std::string>{"cloud_cream"});
  EXPECT_EQ(engine().prefs().GetString("CurrentMetaId"), "cloud_cream");

  // Cached: opens without the package; the file here would not even open.
  ASSERT_TRUE(engine::WriteFileAtomic(Package("cached_one"), "not a zip"));
  // The presence of the key is what counts as cached; its one slot may be null.
  LoadFromFile::MatDic["cached_one"] = {nullptr};
  engine::LogCapture cap;
  LoadFromFile::Instance()->ChangeScene(Downloaded("cached_one"));
  EXPECT_EQ(opened_, (std::vector<std::string>{"cloud_cream", "cached_one"}));
  EXPECT_EQ(engine().prefs().GetString("CurrentMetaId"), "cached_one");
  // An open started in the background would log its warning only later, so the engine runs a
  // little before the log is checked.
  engine().RunFor(0.2);
  EXPECT_FALSE(downloadtest::Logged(cap, engine::LogLevel::Warning, "cannot open the package"));
}

TEST_F(LoadFromFileTest, ChangeSceneLoadsADownloadedMaterialFirst) {
  WritePackage("fresh", "fresh");
  LoadFromFile::Instance()->ChangeScene(Downloaded("fresh"));
  EXPECT_TRUE(opened_.empty());
  // The preference is written when the screen opens, not when it is requested, so a load that
  // never completes leaves the current slime unchanged.
  EXPECT_FALSE(engine().prefs().HasKey("CurrentMetaId"));
  ASSERT_TRUE(RunUntil(engine(), [&] { return !opened_.empty(); }));
  EXPECT_EQ(opened_, std::vector<std::string>{"fresh"});
  EXPECT_TRUE(LoadFromFile::MatDic.contains("fresh"));
  EXPECT_EQ(engine().prefs().GetString("CurrentMetaId"), "fresh");

  // Without a package the play screen never opens.
  LoadFromFile::Instance()->ChangeScene(Downloaded("never_downloaded"));
  engine().RunFor(0.5);
  // Still the one entry from "fresh": a missing package ends the change of scene silently.
  EXPECT_EQ(opened_.size(), 1u);
}

}  // namespace
