// The app's downloads against a hostile server: the real stand-in server binary playing
// every trick a server can (TLS the app does not trust, redirects away from HTTP or in a
// circle, a body dripped a byte at a time, an endless body, a body cut short, an error on
// every route). Each route the app fetches from (the catalog, a slime package, a preview
// picture) refuses the answer, writes nothing and keeps what it had.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "analytics/EventLogger.h"
#include "app/ContentHooks.h"
#include "app/ServerSettings.h"
#include "content/AsyncImageDownload.h"
#include "content/DownLoadWindow.h"
#include "content/JsonDump.h"
#include "content/LoadFromFile.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "engine/util/Settings.h"
#include "shell/WindowManagerV2.h"
#include "tests/app/ContentServerProcess.h"
#include "tests/common/AppRun.h"
#include "tests/common/EngineTest.h"
#include "tests/common/SelfSignedCertificate.h"
#include "tests/common/TempDir.h"
#include "tests/content/DownloadTestSupport.h"

namespace {

namespace fs = std::filesystem;
using downloadtest::RunUntil;
using nlohmann::json;
using State = DownLoadWindow::State;

// Runs the app's three kinds of download, catalog, package and preview, against a server process
// told to misbehave, and checks that a refused answer leaves the stored data as it was. Each fetch
// helper starts one download, runs engine frames until it succeeds or fails, and returns whether
// something was stored. The parameterized test expects three refusals for each trick, while the
// TLS test with a configured certificate expects three successes from the same helpers. The last
// test runs the app binary against a server that answers with errors and looks for this catalog,
// byte for byte, afterwards.
const std::string kKeptCatalog = R"({"slime": [{"metaId": "kept_one"}]})";

class HostileServerTest : public testing_support::EngineTest {
 protected:
  // The event log is a singleton and the fetch helpers expect exact counts from it, so entries
  // left by an earlier test have to go first.
  void SetUp() override {
    EngineTest::SetUp();
    WindowManagerV2::ResetForTesting();
    WindowManagerV2::SetDesignResolution({750, 1334});
    EventLogger::Instance().ClearLogged();
    ASSERT_TRUE(testing_support::WriteSelfSignedCertificate(cert_, key_));
  }
  void TearDown() override {
    UninstallContentHooks();
    WindowManagerV2::ResetForTesting();
    EngineTest::TearDown();
  }

  // The server with `args`, and the app's networking pointed at it with `settings` on top.
  void Start(std::vector<std::string> args, const json& settings) {
    // Port 0 picks a free port, so the origin exists only after the start. The case's own settings
    // go in after the general ones, so they win, and before the networking is installed.
    args.insert(args.end(), {"--port", "0"});
    ASSERT_TRUE(server_.Start(args)) << "first line: " << server_.firstLine;
    std::string error;
    ASSERT_TRUE(PointSettingsAt(engine().settings(), server_.Origin(), &error)) << error;
    for (auto& [key, value] : settings.items()) engine().settings().Set(key, value);
    InstallNetworking(engine());
    InstallContentHooks();
  }
  std::vector<std::string> Tls() { return {"--tls", cert_.string(), key_.string()}; }

  // Counts since SetUp, not since the last fetch. A second failing fetch of the same kind in one
  // test would find 2 events where its helper expects 1.
  size_t Events(const std::string& name) {
    size_t n = 0;
    for (const auto& e : EventLogger::Instance().logged()) n += e.name == name;
    return n;
  }

  // The launch fetch over a stored catalog; true when the stored file was replaced.
  bool FetchCatalog() {
    // Written anew before the fetch, so a difference afterwards can only come from the download.
    // The callback has to run on failure too, or the wait below would end at its 90 s limit.
    EXPECT_TRUE(engine::WriteFileAtomic(dataDir() / JsonDump::kStoredFileName, kKeptCatalog));
    bool done = false;
    LoadFromFile::DownloadLevelJsonFile([&] { done = true; });
    EXPECT_TRUE(RunUntil(
        engine(), [&] { return done; }, std::chrono::seconds(90)));
    // The bytes are compared, not the parsed content, so even a partly written file counts as
    // replaced.
    const bool replaced = downloadtest::ReadBytes(dataDir() / JsonDump::kStoredFileName) != kKeptCatalog;
    EXPECT_EQ(Events("DownloadJsonFailed"), replaced ? 0u : 1u);
    return replaced;
  }
  // A package download through the download window; true when it was stored.
  bool DownloadPackage() {
    SlimeData record;
    record.metaId = "cotton_candy";
    record.type = "Free";
    record.resourceURL = server_.Url("/content/packages/cotton_candy.zip");
    engine::GameObject* view = WindowManagerV2::ShowPopUpView("DownloadUI");
    EXPECT_NE(view, nullptr);
    if (!view) return false;
    DownLoadWindow* window = view->GetComponent<DownLoadWindow>();
    window->InitWindow(record, engine::UiImage::LoadSprite("UI/icon_star"));
    window->OnBeginClick();
    // Success shows as the folder named after the metaId, failure as the window's state; waiting
    // for just one of them would hang on the other until the limit. The 90 s lie above the
    // window's own 60 s time-out, so a slow download can still fail by itself.
    EXPECT_TRUE(RunUntil(
        engine(), [&] { return window->state() == State::Failed || fs::exists(dataDir() / "cotton_candy"); },
        std::chrono::seconds(90)));
    const bool stored = fs::exists(dataDir() / "cotton_candy");
    EXPECT_EQ(Events("LoadPictureFailure"), stored ? 0u : 1u);
    if (stored)
      RunUntil(engine(), [] { return WindowManagerV2::GetTopView(WindowManagerV2::PopUpWindowDistance) == nullptr; });
    return stored;
  }
  // A preview through the picture cache; true when it was cached.
  bool FetchPreview() {
    const std::string url = server_.Url("/content/previews/cotton_candy.png");
    engine::GameObject* holder = engine().world().CreateObject("Preview");
    auto* image = holder->AddComponent<engine::UiImage>();
    // A failed preview is noticed only by its log line, so the capture has to be in place before
    // the request starts.
    engine::LogCapture cap;
    AsyncImageDownload::Instance()->SetAsyncImage(url, image);
    EXPECT_TRUE(RunUntil(
        engine(), [&] { return fs::exists(AsyncImageDownload::CachePath(url)) || cap.ContainsText("preview " + url); },
        std::chrono::seconds(90)));
    const bool cached = fs::exists(AsyncImageDownload::CachePath(url));
    if (!cached) {
      // After a refusal the image must show the placeholder, not a half-decoded picture.
      EXPECT_EQ(image->sprite, AsyncImageDownload::Instance()->placeholder);
    }
    return cached;
  }
  // Nothing the app does not own reached the data folder.
  void ExpectNothingStored() {
    // Meant for tests in which each download was refused: a stored package would add a
    // cotton_candy folder, which is not on this list. The image cache folder may exist but must
    // hold nothing, which also catches partial files.
    for (const auto& item : fs::directory_iterator(dataDir())) {
      const std::string name = item.path().filename().string();
      EXPECT_TRUE(name == "resource_v2.json" || name == "ImageCache" || name == "prefs.json") << name;
    }
    if (fs::exists(dataDir() / "ImageCache")) {
      EXPECT_TRUE(fs::is_empty(dataDir() / "ImageCache"));
    }
  }

  // Members are initialized in the order of declaration, so this folder must stay above the two
  // paths built from it. It is separate from the data folder, where the certificate files would
  // fail ExpectNothingStored().
  testing_support::TempDir certs_;
  fs::path cert_ = certs_.path() / "cert.pem", key_ = certs_.path() / "key.pem";
  contentserver::ServerProcess server_;
};

struct Hostile {
  // Becomes the last part of the test's name, so it must be unique and made of letters and digits,
  // without spaces.
  const char* what;
  std::vector<std::string> faults;  // --fault values (JSON), on every route
  bool tls;
  json settings;
};

// Joins the fixture with GoogleTest's parameter interface, so the plain TEST_F tests can go on
// using HostileServerTest without a parameter.
class HostileServerCase : public HostileServerTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileServerCase, EveryRouteRefusesTheAnswerAndKeepsWhatItHad) {
  const Hostile& c = GetParam();
  std::vector<std::string> args;
  // Each fault becomes its own pair of arguments, so a case with two faults would add four. A case
  // with an empty list, such as SelfSignedTls, adds none and relies on TLS alone.
  for (const std::string& f : c.faults) args.insert(args.end(), {"--fault", f});
  if (c.tls) {
    std::vector<std::string> tls = Tls();
    args.insert(args.end(), tls.begin(), tls.end());
  }
  Start(args, c.settings);
  int refused = 0;
  // Adding up the results runs all three downloads even when an earlier one was wrongly accepted,
  // which a chain of && would not do.
  refused += !FetchCatalog();
  refused += !DownloadPackage();
  refused += !FetchPreview();
  EXPECT_EQ(refused, 3);
  ExpectNothingStored();
  RecordProperty("routes_refused", refused);
}

// Path "/" is the prefix of every route, so one fault reaches catalog, package and preview alike.
// The oversize case lowers the body limit to 1 << 20, or 1,048,576 bytes, so that the endless body
// hits it after little traffic.
INSTANTIATE_TEST_SUITE_P(
    Tricks, HostileServerCase,
    ::testing::Values(
        Hostile{"SelfSignedTls", {}, true, json::object()},
        Hostile{"RedirectToFile",
                {R"({"path": "/", "mode": "redirect", "location": "file:///etc/passwd"})"},
                false,
                json::object()},
        Hostile{"RedirectToAnotherScheme",
                {R"({"path": "/", "mode": "redirect", "location": "ftp://127.0.0.1:1/x"})"},
                false,
                json::object()},
        Hostile{"RedirectsWithoutEnd", {R"({"path": "/", "mode": "redirect"})"}, false, json::object()},
        Hostile{"UnsizedBodyOverTheCap",
                {R"({"path": "/", "mode": "oversize"})"},
                false,
                json{{"http.max_body_bytes", 1 << 20}}},
        Hostile{"TruncatedBody", {R"({"path": "/", "mode": "truncate"})"}, false, json::object()},
        Hostile{"EmptyBody", {R"({"path": "/", "mode": "empty"})"}, false, json::object()},
        Hostile{"NotFoundEverywhere", {R"({"path": "/", "mode": "status", "status": 404})"}, false, json::object()},
        Hostile{"ServerErrorEverywhere", {R"({"path": "/", "mode": "status", "status": 500})"}, false, json::object()}),
    [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.what); });

TEST_F(HostileServerTest, TlsIsTakenOnceTheCaSettingNamesTheServersCertificate) {
  // The same kind of server as in the SelfSignedTls case, with the certificate named in the
  // settings as the one difference. Success here shows that the refusal there is about trust and
  // that the helpers can report a stored download.
  Start(Tls(), json{{"http.ca_file", cert_.string()}});
  EXPECT_TRUE(FetchCatalog());
  EXPECT_TRUE(DownloadPackage());
  EXPECT_TRUE(FetchPreview());
}

TEST_F(HostileServerTest, ADripOfOneBytePerTenSecondsFailsWithinTheTimeout) {
  // Each byte comes well before the stall limit, so only the whole-request time-out
  // can end it: the settings' 3 s for the catalog and the previews, the download
  // window's own 60 s for a package.
  Start({"--fault", R"({"path": "/", "mode": "drip", "seconds": 10})"}, json{{"http.request_timeout_s", 3}});
  using Clock = std::chrono::steady_clock;
  // Measured on the steady clock, in real time, since the time-outs concern real sockets and not
  // simulated frames.
  auto seconds = [](Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); };
  auto t0 = Clock::now();
  EXPECT_FALSE(FetchCatalog());
  EXPECT_LT(seconds(t0), 9.0) << "the catalog fetch outlasted its time-out";
  t0 = Clock::now();
  EXPECT_FALSE(FetchPreview());
  EXPECT_LT(seconds(t0), 9.0) << "the preview fetch outlasted its time-out";
  t0 = Clock::now();
  EXPECT_FALSE(DownloadPackage());
  // The bounds are the time-out plus some slack: 3 + 6 = 9 s above and 60 + 9 = 69 s here. Both
  // stay below the 90 s at which the helper itself gives up, so a time-out that does not work
  // cannot pass unnoticed.
  EXPECT_LT(seconds(t0), DownLoadWindow::kTimeoutSeconds + 9) << "the download outlasted its time-out";
  ExpectNothingStored();
}

// Each status gets its own folders and its own server, so the second round starts from a freshly
// written catalog and a request count of its own.
TEST(HostileServerAppTest, TheAppRunsOnWhatItHasWhenEveryRouteFails) {
  for (int status : {404, 500}) {
    SCOPED_TRACE(status);
    testing_support::TempDir dir;
    contentserver::ServerProcess server;
    // The server keeps its data in a folder beside the app's, so neither writes into the other's.
    ASSERT_TRUE(server.Start({"--port", "0", "--data", (dir.path() / "server").string(), "--fault",
                              R"({"path": "/", "mode": "status", "status": )" + std::to_string(status) + "}"}))
        << server.firstLine;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    ASSERT_TRUE(engine::WriteFileAtomic(data / JsonDump::kStoredFileName, kKeptCatalog));
    const fs::path script = dir.path() / "s.json", dump = dir.path() / "d.json";
    // Together with --realtime this gives the app two real seconds, enough for the failing
    // requests to be answered while it still runs.
    std::ofstream(script) << R"([{"wait": 2}])";
    testing_support::AppRun run =
        testing_support::RunApp("--headless --realtime --data-dir " + data.string() + " --server " + server.Origin() +
                                " --script " + script.string() + " --dump " + dump.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(downloadtest::ReadBytes(data / JsonDump::kStoredFileName), kKeptCatalog);
    // Without this check the kept catalog would prove little, since an app that never asked the
    // server would keep it too.
    EXPECT_GT(server.Requests("/content/resource_v2.json"), 0);
    std::ifstream in(dump);
    json d = json::parse(in, nullptr, false);
    ASSERT_TRUE(d.is_object());
    // The file on disk was checked above; this shows that the running app had also loaded the
    // stored catalog and was using it.
    EXPECT_EQ(d["catalog"][0], "kept_one");
  }
}

}  // namespace
