// Hostile slime packages, downloaded through the download window and then opened by the
// loaders as a slime's look and sounds would be: entry names that climb out of the
// folder, absolute and backslashed names, symbolic links, entries whose data overlap
// (a zip bomb), and ten thousand entries. A package is never unpacked: nothing lands
// outside the data folder, and the folder holds no more than the package file itself.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analytics/EventLogger.h"
#include "app/ContentHooks.h"
#include "content/DownLoadWindow.h"
#include "content/LoadFromFile.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiImage.h"
#include "shell/WindowManagerV2.h"
#include "tests/common/EngineTest.h"
#include "tests/common/TempDir.h"
#include "tests/content/DownloadTestSupport.h"

namespace {

namespace fs = std::filesystem;
using downloadtest::LoopbackServer;
using downloadtest::RunUntil;
using State = DownLoadWindow::State;

void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
uint32_t Crc(std::string_view data) {
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
}

struct Entry {
  std::string name;
  std::string data;
  uint32_t unixMode = 0100644;  // 0120777: a symbolic link whose data is its target
};

std::string LocalHeader(const std::string& name, uint32_t crc, uint32_t size) {
  std::string h = "PK\x03\x04";
  Put16(h, 20);
  Put16(h, 0);
  Put16(h, 0);  // stored
  Put32(h, 0);
  Put32(h, crc);
  Put32(h, size);
  Put32(h, size);
  Put16(h, uint32_t(name.size()));
  Put16(h, 0);
  return h + name;
}

std::string CentralEntry(const std::string& name, uint32_t crc, uint32_t size, uint32_t offset, uint32_t unixMode) {
  std::string c = "PK\x01\x02";
  Put16(c, (3 << 8) | 20);  // made on Unix, so the mode in the external attributes counts
  Put16(c, 20);
  Put16(c, 0);
  Put16(c, 0);
  Put32(c, 0);
  Put32(c, crc);
  Put32(c, size);
  Put32(c, size);
  Put16(c, uint32_t(name.size()));
  Put16(c, 0);
  Put16(c, 0);
  Put16(c, 0);
  Put16(c, 0);
  Put32(c, unixMode << 16);
  Put32(c, offset);
  return c + name;
}

std::string EndRecord(size_t count, size_t directorySize, size_t directoryAt) {
  std::string e = "PK\x05\x06";
  Put16(e, 0);
  Put16(e, 0);
  Put16(e, uint32_t(count));
  Put16(e, uint32_t(count));
  Put32(e, uint32_t(directorySize));
  Put32(e, uint32_t(directoryAt));
  Put16(e, 0);
  return e;
}

// Stored entries, each with its own data.
std::string Zip(const std::vector<Entry>& entries) {
  std::string zip, directory;
  for (const Entry& e : entries) {
    const uint32_t offset = uint32_t(zip.size()), crc = Crc(e.data), size = uint32_t(e.data.size());
    zip += LocalHeader(e.name, crc, size) + e.data;
    directory += CentralEntry(e.name, crc, size, offset, e.unixMode);
  }
  const size_t at = zip.size();
  return zip + directory + EndRecord(entries.size(), directory.size(), at);
}

// `count` entries whose data overlap: entry i's data runs from its own header's end to
// the end of a shared kernel, over the headers of every later entry. Small on disk, a
// large multiple of itself once every entry is read.
std::string OverlapBomb(size_t count, size_t kernel) {
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "b%05zu.wav", i);
    names.push_back(name);
  }
  // Header sizes do not depend on the data, so the layout is known before the CRCs.
  std::vector<size_t> headerAt, dataAt;
  size_t at = 0;
  for (const std::string& n : names) {
    headerAt.push_back(at);
    at += 30 + n.size();
    dataAt.push_back(at);
  }
  const size_t end = at + kernel;
  std::string body(end, 'A');
  for (size_t i = 0; i < count; ++i) {
    std::string h = LocalHeader(names[i], 0, 0);
    body.replace(headerAt[i], h.size(), h);
  }
  // Fill in sizes and CRCs from the last entry back: each entry's data holds the later headers.
  std::string directory;
  std::vector<std::string> central(count);
  for (size_t i = count; i-- > 0;) {
    const uint32_t size = uint32_t(end - dataAt[i]);
    const uint32_t crc = Crc(std::string_view(body).substr(dataAt[i], size));
    std::string h = LocalHeader(names[i], crc, size);
    body.replace(headerAt[i], h.size(), h);
    central[i] = CentralEntry(names[i], crc, size, uint32_t(headerAt[i]), 0100644);
  }
  // The CRCs above were taken before the earlier headers changed; every header before
  // entry i lies outside its data, so they still hold.
  for (const std::string& c : central) directory += c;
  return body + directory + EndRecord(count, directory.size(), end);
}

std::vector<Entry> ManyEntries(size_t count) {
  std::vector<Entry> entries;
  for (size_t i = 0; i < count; ++i) entries.push_back({"e" + std::to_string(i) + ".txt", "x"});
  return entries;
}

uint64_t FolderBytes(const fs::path& folder) {
  uint64_t total = 0;
  for (const auto& item : fs::recursive_directory_iterator(folder))
    if (item.is_regular_file()) total += item.file_size();
  return total;
}

// The data folder is one level down, so that a name climbing out would land in a
// folder this test watches.
class HostilePackageTest : public testing_support::EngineTest {
 protected:
  engine::EngineOptions Options() override {
    auto o = EngineTest::Options();
    o.persistentDataPath = root_.path() / "a" / "b" / "data";
    return o;
  }
  void SetUp() override {
    EngineTest::SetUp();
    Prepare();
  }
  // A fresh engine on the same (emptied) data folder.
  void Restart() {
    UninstallContentHooks();
    fs::remove_all(Data());
    RestartEngine();
    Prepare();
  }
  void Prepare() {
    WindowManagerV2::ResetForTesting();
    WindowManagerV2::SetDesignResolution({750, 1334});
    InstallContentHooks();
    LoadFromFile::openPlayScreen = [](const SlimeData&) {};
    engine::HttpClient::Install(engine());
    EventLogger::Instance().ClearLogged();
  }
  void TearDown() override {
    UninstallContentHooks();
    WindowManagerV2::ResetForTesting();
    EngineTest::TearDown();
  }
  fs::path Data() { return engine().persistentDataPath(); }

  // Downloads `zip` as the package of "hostile"; true when the window stored it.
  bool Download(const std::string& zip) {
    server_.Set("/hostile.zip", {200, "OK", zip});
    SlimeData record;
    record.metaId = "hostile";
    record.type = "Free";
    record.resourceURL = server_.Url("/hostile.zip");
    engine::GameObject* view = WindowManagerV2::ShowPopUpView("DownloadUI");
    DownLoadWindow* window = view->GetComponent<DownLoadWindow>();
    window->InitWindow(record, engine::UiImage::LoadSprite("UI/icon_star"));
    window->OnBeginClick();
    EXPECT_TRUE(RunUntil(engine(), [&] { return window->state() == State::Failed || fs::exists(Data() / "hostile"); }));
    return fs::exists(Data() / "hostile");
  }
  // Every loader over the stored package.
  void OpenEverything() {
    LoadFromFile* loader = LoadFromFile::Instance();
    engine::GameObject* body = engine().world().CreateObject("Body");
    body->AddComponent<engine::MeshRenderer>();
    auto* source = body->AddComponent<engine::AudioSource>();
    int done = 0;
    loader->SetMat(body, "hostile", [&] { ++done; });
    loader->SetAudio(source, "b00000", "hostile", [&] { ++done; });
    loader->PreLoadMat("hostile", [&] { ++done; });
    engine::LogCapture cap;
    RunUntil(engine(), [&] { return done == 3 || cap.ContainsText("cannot open the package of hostile"); });
    engine().RunFor(0.2);
  }

  testing_support::TempDir root_;
  LoopbackServer server_;
};

TEST_F(HostilePackageTest, NothingLandsOutsideTheDataFolderAndThePackageStaysOneFile) {
  const std::string clip = downloadtest::Wav(100);
  struct Case {
    const char* what;
    std::string zip;
    bool stored;  // a package that opens is stored; one over the caps is refused
  };
  const Case cases[] = {
      {"climbing names", Zip({{"../../escape.txt", "out"}, {"../hostile.mat", "{}"}, {"../../../b00000.wav", clip}}),
       true},
      {"absolute names", Zip({{"/tmp/slimetoy-absolute.txt", "abs"}, {"/hostile.mat", "{}"}}), true},
      {"backslashed names", Zip({{"..\\..\\escape.txt", "out"}, {"C:\\hostile.mat", "{}"}, {"b00000.wav", clip}}),
       true},
      {"symbolic links",
       Zip({{"hostile.mat", "../../escape.txt", 0120777},
            {"link", "/etc", 0120777},
            {"link/passwd", "through the link"},
            {"b00000.wav", clip}}),
       true},
      {"overlapping entries within the caps", OverlapBomb(1000, 100'000), true},
      {"overlapping entries past the caps", OverlapBomb(2000, 200'000), false},
      {"ten thousand entries", Zip(ManyEntries(10'000)), false},
  };
  int refusedOrHarmless = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    ASSERT_EQ(Download(c.zip), c.stored);
    if (c.stored) {
      EXPECT_EQ(downloadtest::ReadBytes(Data() / "hostile"), c.zip);
      OpenEverything();
    }
    // Only the package (when it was stored) and the app's own files are there.
    for (const auto& item : fs::recursive_directory_iterator(root_.path())) {
      const fs::path rel = fs::relative(item.path(), root_.path());
      const std::string name = item.path().filename().string();
      const bool expected = rel == "a" || rel == "a/b" || rel == "a/b/data" || rel == "a/b/data/hostile" ||
                            rel == "a/b/data/ImageCache" || rel == "a/b/data/prefs.json" ||
                            rel == "a/b/data/slimetoy.lock";
      EXPECT_TRUE(expected) << rel;
    }
    EXPECT_FALSE(fs::exists("/tmp/slimetoy-absolute.txt"));
    EXPECT_LE(FolderBytes(Data()), c.zip.size() + 4096) << "more on disk than the package";
    ++refusedOrHarmless;
  }
  RecordProperty("hostile_packages", refusedOrHarmless);
}

}  // namespace
