// Downloads end to end over 127.0.0.1: the real content server binary (with its fault
// injection), the app's networking and content hooks, the catalog fetch, the preview
// cache, and the "DownloadUI" pop-up opening the slime with its downloaded look.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "analytics/EventLogger.h"
#include "app/ContentHooks.h"
#include "app/ServerSettings.h"
#include "content/AsyncImageDownload.h"
#include "content/DownLoadWindow.h"
#include "content/JsonDump.h"
#include "content/LoadFromFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "engine/util/Png.h"
#include "engine/util/Settings.h"
#include "play/GameStart.h"
#include "play/IWheelCell.h"
#include "play/LoopCircleGridsCounterClockwise.h"
#include "play/PlayScene.h"
#include "play/PsoftBody.h"
#include "play/SlimeController.h"
#include "shell/WindowManagerV2.h"
#include "tests/app/ContentServerProcess.h"
#include "tests/common/AppRun.h"
#include "tests/common/EngineTest.h"
#include "tests/common/TempDir.h"
#include "tests/content/DownloadTestSupport.h"

namespace {

namespace fs = std::filesystem;
using downloadtest::RunUntil;
using nlohmann::json;
using testing_support::RunApp;
using State = DownLoadWindow::State;
// Follows downloads from the catalog fetch to the opened slime against the local server, checking
// stored bytes, windows, logged events and request counts. The in-process tests call StartServer,
// then Connect, which needs the server's port, then FetchCatalog, whose records carry the served
// links into the pop-up. RunUntil drives the engine until a condition holds, as downloads advance
// with its frames. Window manager and event log outlive a single test and are reset around it. The
// last tests launch the app binary with --server instead and judge its dump, output and stored
// file.
constexpr int kPop = WindowManagerV2::PopUpWindowDistance;
constexpr int kNormal = WindowManagerV2::NormalWindowDistance;
// The build's own content, used to check that downloaded packages arrive byte for byte.
const fs::path kGeneratedContent = fs::path(SLIMETOY_BINARY_DIR) / "content";

// Each test gets its own server, and starts with an empty event log and window stacks.
class DownloadIntegrationTest : public testing_support::EngineTest {
 protected:
  // The log is cleared here because Events counts entries, and those of an earlier test would be
  // counted too.
  void SetUp() override {
    EngineTest::SetUp();
    WindowManagerV2::ResetForTesting();
    WindowManagerV2::SetDesignResolution({750, 1334});
    EventLogger::Instance().ClearLogged();
  }
  // The hooks and windows go first, before the base class takes down what they work on.
  void TearDown() override {
    UninstallContentHooks();
    WindowManagerV2::ResetForTesting();
    EngineTest::TearDown();
  }

  // The port pair is added last, so tests pass only what is special to them, such as a fault.
  void StartServer(std::vector<std::string> args = {}) {
    args.insert(args.end(), {"--port", "0"});
    ASSERT_TRUE(server_.Start(args)) << "first line: " << server_.firstLine;
  }
  // As the app does for --server: every outside host at the server, then the client and
  // the content hooks.
  void Connect() {
    // Call it after StartServer: until then the origin holds port 0. It is also needed again after
    // an engine restart.
    std::string error;
    ASSERT_TRUE(PointSettingsAt(engine().settings(), server_.Origin(), &error)) << error;
    InstallNetworking(engine());
    InstallContentHooks();
  }
  // The launch fetch, waited for; then the catalog as the home page reads it.
  Slimes FetchCatalog() {
    // The flag means finished, not succeeded: the callback also comes after a failed fetch, so
    // success has to be checked separately.
    bool done = false;
    LoadFromFile::DownloadLevelJsonFile([&] { done = true; });
    EXPECT_TRUE(RunUntil(engine(), [&] { return done; }));
    std::string error;
    std::optional<Slimes> catalog = JsonDump().Parse(&error);
    EXPECT_TRUE(catalog) << error;
    // On a catalog that does not parse, the failure is recorded and an empty one returned, as an
    // ASSERT cannot be used in a function with a result.
    return catalog.value_or(Slimes{});
  }
  // A missing id marks the test failed but does not end it: the caller goes on with an empty
  // record.
  SlimeData Find(const Slimes& catalog, const std::string& id) {
    for (const SlimeData& s : catalog.slime)
      if (s.metaId == id) return s;
    ADD_FAILURE() << "no " << id << " in the catalog";
    return SlimeData{};
  }

  // Gives one entry per event of that name, in logged order, so comparing with a list of one also
  // proves that it happened once.
  std::vector<std::string> Events(const std::string& name, const std::string& parameter) {
    std::vector<std::string> out;
    // A missing parameter shows up as "?" and fails the comparison instead of being dropped.
    for (const auto& e : EventLogger::Instance().logged())
      if (e.name == name) out.push_back(e.parameters.count(parameter) ? e.parameters.at(parameter) : "?");
    return out;
  }

  // The pop-up as the home page opens it for a slime without its package.
  DownLoadWindow* OpenWindow(const SlimeData& record) {
    // Kept in the fixture because Click and ProgressText look up their parts below it.
    view_ = WindowManagerV2::ShowPopUpView("DownloadUI");
    EXPECT_NE(view_, nullptr);
    if (!view_) return nullptr;
    auto* window = view_->GetComponent<DownLoadWindow>();
    EXPECT_NE(window, nullptr);
    if (window) window->InitWindow(record, nullptr);
    return window;
  }
  // Calls the button's handler directly, without a touch. OpenWindow or the test itself must have
  // set view_ before.
  void Click(const char* path) {
    engine::GameObject* part = view_->FindChild(path);
    ASSERT_NE(part, nullptr) << path;
    part->GetComponentInChildren<engine::Button>(true)->onClick.Invoke();
  }
  // The text as shown, such as "7%"; tests compare it or read its number.
  std::string ProgressText() {
    return view_->FindChild("bgImage/progress/progressTime")->GetComponent<engine::Text>()->text;
  }
  bool PopUpOpen() const { return WindowManagerV2::GetTopView(kPop) != nullptr; }
  // A view that is not in the stack has a negative index.
  bool GameViewOpen() const { return WindowManagerV2::GetViewIndex("GameView", kNormal) >= 0; }

  // The mesh renderer that wears the downloaded material of `id`, if any.
  engine::MeshRenderer* WearingDownloadedLook(const std::string& id) {
    // Both the material's name and its main texture are required, so a renderer that has the
    // material but not yet the picture does not count. Tests poll this, since the look can arrive
    // after the view.
    for (engine::MeshRenderer* r : engine().world().FindObjectsOfType<engine::MeshRenderer>())
      if (auto m = r->sharedMaterial(); m && m->name == id && m->GetTexture("_MainTex")) return r;
    return nullptr;
  }

  // Lives outside the engine, so its port and request counts carry on when a test restarts the
  // engine.
  contentserver::ServerProcess server_;
  engine::GameObject* view_ = nullptr;
};

// Compares the stored file with a copy fetched by a second client, so an error in the app's
// networking cannot hide on both sides.
TEST_F(DownloadIntegrationTest, TheCatalogFetchReplacesTheStoredFileWithTheServedBytes) {
  StartServer();
  Connect();
  // An existing file shows that the fetch replaces and does not only create.
  ASSERT_TRUE(engine::WriteFileAtomic(dataDir() / "resource_v2.json", "an older catalog"));
  Slimes catalog = FetchCatalog();
  const std::string served = server_.Get("/content/resource_v2.json");
  ASSERT_FALSE(served.empty());
  EXPECT_EQ(downloadtest::ReadBytes(dataDir() / "resource_v2.json"), served);
  EXPECT_TRUE(Events("DownloadJsonFailed", "error").empty());
  // The served links lead back to this server.
  SlimeData cotton = Find(catalog, "cotton_candy");
  EXPECT_EQ(cotton.resourceURL.value_or(""), server_.Url("/content/packages/cotton_candy.zip"));
  // Only the catalog has been fetched so far, so no package is on the device.
  EXPECT_FALSE(cotton.IsResourceExsited());
}

// Each case is an answer that must not overwrite the stored catalog. The error reported is the
// status text: "Not Found" for 404 and "OK" for a 200 without a body. It is empty where the
// transfer itself broke off.
TEST_F(DownloadIntegrationTest, UnusableCatalogAnswersKeepTheStoredFileAndReportTheFailure) {
  StartServer();
  Connect();
  struct Case {
    json fault;
    const char* error;
  };
  const std::vector<Case> cases = {
      {{{"mode", "status"}, {"status", 404}}, "Not Found"},
      {{{"mode", "empty"}}, "OK"},
      {{{"mode", "truncate"}, {"bytes", 100}}, ""},
      // Above the size the catalog reader accepts.
      {{{"mode", "oversize"}, {"bytes", int64_t(JsonDump::kMaxCatalogBytes) + (1 << 20)}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault.dump());
    // A copy, because the case is const and the path is the same for all of them.
    json fault = c.fault;
    fault["path"] = "/content/resource_v2.json";
    server_.SetFault(fault);
    // Clearing the log and writing the file again makes each round stand on its own.
    EventLogger::Instance().ClearLogged();
    ASSERT_TRUE(engine::WriteFileAtomic(dataDir() / "resource_v2.json", "kept"));
    bool done = false;
    LoadFromFile::DownloadLevelJsonFile([&] { done = true; });
    ASSERT_TRUE(RunUntil(engine(), [&] { return done; }));
    EXPECT_EQ(downloadtest::ReadBytes(dataDir() / "resource_v2.json"), "kept");
    // Exactly one event per failed fetch, holding the expected text.
    EXPECT_EQ(Events("DownloadJsonFailed", "error"), std::vector<std::string>{c.error});
  }
}

// The server's request count is the proof: it must still be 1 after the second showing.
TEST_F(DownloadIntegrationTest, APreviewIsFetchedOnceThenShownFromTheCacheWithoutARequest) {
  StartServer();
  Connect();
  const std::string path = "/content/previews/cotton_candy.png";
  const std::string url = server_.Url(path);
  auto image = [] {
    return engine::RectTransform::Create("Picture", nullptr)->gameObject()->AddComponent<engine::UiImage>();
  };
  engine::UiImage* first = image();
  AsyncImageDownload::Instance()->SetAsyncImage(url, first);
  // The picture comes later, so the placeholder fills the gap.
  EXPECT_EQ(first->sprite, AsyncImageDownload::Instance()->placeholder);
  ASSERT_TRUE(RunUntil(engine(), [&] { return first->sprite != AsyncImageDownload::Instance()->placeholder; }));
  EXPECT_FLOAT_EQ(first->sprite->width, 256);
  EXPECT_EQ(server_.Requests(path), 1);
  engine::Image cached;
  // The cached file is still a readable PNG, which the next run depends on.
  EXPECT_TRUE(engine::DecodePng(downloadtest::ReadBytes(AsyncImageDownload::CachePath(url)), cached));

  // The next run of the app: shown at once from the cache, and nothing is asked for.
  RestartEngine();
  // The new engine needs its settings, client and hooks again, while the server kept running.
  Connect();
  engine::UiImage* second = image();
  AsyncImageDownload::Instance()->SetAsyncImage(url, second);
  // No frame has run since the call, so the picture can only have come from the cache, without
  // waiting.
  ASSERT_NE(second->sprite, AsyncImageDownload::Instance()->placeholder);
  EXPECT_FLOAT_EQ(second->sprite->height, 256);
  // Gives a stray request time to reach the server before the count is read.
  engine().RunFor(0.5);
  EXPECT_EQ(server_.Requests(path), 1);
}

// Slowing the transfer makes the progress visible; at full speed it could finish within very few
// frames.
TEST_F(DownloadIntegrationTest, APackageDownloadCountsUpThenOpensTheSlimeInItsDownloadedLook) {
  // About 290 kB in 20 kB steps: a dozen readouts.
  StartServer({"--fault", "/content/packages/=slow,bytes_per_second=400000"});
  Connect();
  SlimeData record = Find(FetchCatalog(), "matcha_latte");
  DownLoadWindow* window = OpenWindow(record);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->state(), State::Ready);
  Click("bgImage/begin");
  EXPECT_EQ(window->state(), State::Downloading);

  // Starts with the text right after the click, which is checked below to be "0%".
  std::vector<std::string> readouts{ProgressText()};
  const fs::path file = dataDir() / "matcha_latte";
  ASSERT_TRUE(RunUntil(engine(), [&] {
    // Keeps changes only: 0%, 0%, 7%, 7%, 14% becomes 0%, 7%, 14%. The text is taken before the
    // file is looked for, so the readout that belongs to the finished file is still recorded.
    if (ProgressText() != readouts.back()) readouts.push_back(ProgressText());
    return fs::exists(file);
  }));
  ASSERT_GE(readouts.size(), 4u) << "readouts: " << ::testing::PrintToString(readouts);
  EXPECT_EQ(readouts.front(), "0%");
  EXPECT_EQ(readouts.back(), "100%");
  // stoi stops at the percent sign. As repeats were dropped, a step that is not larger means that
  // progress went backwards.
  for (size_t i = 1; i < readouts.size(); ++i)
    EXPECT_LT(std::stoi(readouts[i - 1]), std::stoi(readouts[i])) << ::testing::PrintToString(readouts);
  EXPECT_EQ(downloadtest::ReadBytes(file), downloadtest::ReadBytes(kGeneratedContent / "packages/matcha_latte.zip"));
  // The record was read before the download, yet it reports the package now: the catalog need not
  // be fetched again.
  EXPECT_TRUE(record.IsResourceExsited());

  // The pop-up closes itself and the game view opens with the package's material.
  ASSERT_TRUE(RunUntil(engine(), [&] { return GameViewOpen(); }));
  EXPECT_FALSE(PopUpOpen());
  EXPECT_EQ(engine().prefs().GetString("CurrentMetaId"), "matcha_latte");
  // The view may open before its picture is ready, so the look is waited for separately.
  ASSERT_TRUE(RunUntil(engine(), [&] { return WearingDownloadedLook("matcha_latte") != nullptr; }));
  EXPECT_EQ(WearingDownloadedLook("matcha_latte")->sharedMaterial()->GetTexture("_MainTex")->width(), 256);
  EXPECT_TRUE(Events("LoadPictureFailure", "slimeID").empty());
}

// The same dialog as from the home page, but opened inside the lab: success must change the slime
// in place instead of opening a game view.
TEST_F(DownloadIntegrationTest, ADownloadFromTheWheelSwitchesTheLabToTheSlime) {
  StartServer();
  Connect();
  // Called for the file it stores; the returned catalog is not needed here.
  FetchCatalog();
  // The lab on a slime next to Cotton Candy, whose package is not on the device yet.
  engine().prefs().SetString("CurrentMetaId", "mixstar");
  engine().settings().Set(GameStart::kSwitcherOverride, true);
  std::string error;
  ASSERT_TRUE(OpenPlayScene(engine(), error)) << error;
  engine().RunFor(0.1);
  GameStart* game = GameStart::Instance();
  ASSERT_TRUE(game);
  // Looked up by id, so the test does not depend on the catalog's order.
  int index = -1;
  for (size_t i = 0; i < game->dataArray.size(); ++i)
    if (game->dataArray[i].metaId == "cotton_candy") index = int(i);
  ASSERT_GE(index, 0);
  game->OnShowMoreButtonClick();
  engine().RunFor(0.4);
  LoopCircleGridsCounterClockwise* wheel = game->m_LoopCircleGridsCounterClockwise.get();
  ASSERT_TRUE(wheel->SelectIndex(index));  // a tap on its cell
  // Found by name because the lab opens this dialog itself; view_ is set so that Click works on
  // it.
  view_ = engine::GameObject::Find("DownloadUI");
  ASSERT_NE(view_, nullptr);
  auto* window = view_->GetComponent<DownLoadWindow>();
  ASSERT_EQ(window->state(), State::Ready);
  Click("bgImage/begin");

  SlimeController* controller = SlimeController::Instance();
  ASSERT_TRUE(RunUntil(engine(), [&] { return controller->metaId == "cotton_candy"; }));
  // The controller must follow in both id and index, as the wheel marks its cell by index.
  EXPECT_EQ(controller->slimeIndex, index);
  EXPECT_TRUE(game->dataArray[size_t(index)].IsResourceExsited());
  // The dialog is parked, the lab wears the downloaded look, and nothing went to the
  // window manager's stacks: no game view header over the lab, no second slime.
  EXPECT_EQ(view_->transform()->localScale, engine::Vector3(0));
  EXPECT_FALSE(GameViewOpen());
  EXPECT_FALSE(PopUpOpen());
  ASSERT_TRUE(RunUntil(engine(), [&] { return WearingDownloadedLook("cotton_candy") != nullptr; }));
  // Checks again after half a second, in case something opens late.
  engine().RunFor(0.5);
  EXPECT_FALSE(GameViewOpen());
  EXPECT_EQ(engine().world().FindObjectsOfType<PsoftBody>().size(), 1u);
  EXPECT_FALSE(engine::GameObject::Find("GameView"));
  // The cell lost its download badge and holds the mark.
  for (auto& cell : wheel->Cells) {
    // The cell is recognised by its cellIndex, not by its place in the list.
    if (LoopCircleGridsCounterClockwise::CellOf(cell.get())->cellIndex != index) continue;
    EXPECT_TRUE(cell->gameObject()->FindChild("Content/Selected")->activeSelf());
    EXPECT_FALSE(cell->gameObject()->FindChild("Content/Tag")->GetComponent<engine::UiImage>()->sprite);
  }
  EXPECT_TRUE(Events("LoadPictureFailure", "slimeID").empty());
}

// The fault names one package, so the catalog and previews still arrive and only the download
// fails.
TEST_F(DownloadIntegrationTest, AFailedDownloadShowsTheFailureAndRetryFetchesThePackage) {
  StartServer({"--fault", "/content/packages/cotton_candy.zip=status,status=500"});
  Connect();
  SlimeData record = Find(FetchCatalog(), "cotton_candy");
  DownLoadWindow* window = OpenWindow(record);
  ASSERT_NE(window, nullptr);
  Click("bgImage/begin");
  ASSERT_TRUE(RunUntil(engine(), [&] { return window->state() == State::Failed; }));
  EXPECT_TRUE(view_->FindChild("bgImage/fail")->activeSelf());
  EXPECT_EQ(Events("LoadPictureFailure", "slimeID"), std::vector<std::string>{"cotton_candy"});
  // A failed download leaves no file behind, so the slime still counts as missing.
  EXPECT_FALSE(fs::exists(dataDir() / "cotton_candy"));
  EXPECT_TRUE(PopUpOpen());
  EXPECT_FALSE(GameViewOpen());

  // Must come before the retry, which would otherwise get the 500 again.
  server_.ClearFaults();
  Click("bgImage/fail");
  // The retry reuses the open window, which goes straight back to downloading and counts from
  // zero.
  EXPECT_EQ(window->state(), State::Downloading);
  EXPECT_EQ(ProgressText(), "0%");
  ASSERT_TRUE(RunUntil(engine(), [&] { return GameViewOpen(); }));
  EXPECT_EQ(downloadtest::ReadBytes(dataDir() / "cotton_candy"),
            downloadtest::ReadBytes(kGeneratedContent / "packages/cotton_candy.zip"));
  // The refused request counts as well: one answered with 500, one with the package.
  EXPECT_EQ(server_.Requests("/content/packages/cotton_candy.zip"), 2);
  EXPECT_EQ(Events("LoadPictureFailure", "slimeID").size(), 1u);
}

// At 150,000 bytes a second the package of about 290 kB takes nearly two seconds, enough to close
// the window midway.
TEST_F(DownloadIntegrationTest, ClosingDuringADownloadStillStoresThePackageButOpensNothing) {
  StartServer({"--fault", "/content/packages/=slow,bytes_per_second=150000"});
  Connect();
  SlimeData record = Find(FetchCatalog(), "matcha_latte");
  DownLoadWindow* window = OpenWindow(record);
  ASSERT_NE(window, nullptr);
  Click("bgImage/begin");
  // A readout past 0% shows that the transfer has begun and is not just queued.
  ASSERT_TRUE(RunUntil(engine(), [&] { return ProgressText() != "0%"; }));
  Click("bgImage/close");
  EXPECT_FALSE(PopUpOpen());
  ASSERT_TRUE(RunUntil(engine(), [&] { return fs::exists(dataDir() / "matcha_latte"); }));
  EXPECT_EQ(downloadtest::ReadBytes(dataDir() / "matcha_latte"),
            downloadtest::ReadBytes(kGeneratedContent / "packages/matcha_latte.zip"));
  // Leaves time for a late opening after the file has landed.
  engine().RunFor(1);
  EXPECT_FALSE(GameViewOpen());
  EXPECT_FALSE(PopUpOpen());
  EXPECT_TRUE(Events("LoadPictureFailure", "slimeID").empty());
  EXPECT_TRUE(record.IsResourceExsited());
}

// The answer arrives complete with its normal status, so only a look at the content can reject it.
TEST_F(DownloadIntegrationTest, ADamagedPackageFailsCleanly) {
  StartServer({"--fault", "/content/packages/cotton_candy.zip=corrupt"});
  Connect();
  SlimeData record = Find(FetchCatalog(), "cotton_candy");
  engine::LogCapture cap;
  DownLoadWindow* window = OpenWindow(record);
  ASSERT_NE(window, nullptr);
  Click("bgImage/begin");
  ASSERT_TRUE(RunUntil(engine(), [&] { return window->state() == State::Failed; }));
  EXPECT_TRUE(downloadtest::Logged(cap, engine::LogLevel::Warning, "is not a usable package"));
  // The check comes before storing: a bad package never takes the slime's file name.
  EXPECT_FALSE(fs::exists(dataDir() / "cotton_candy"));
  EXPECT_EQ(Events("LoadPictureFailure", "slimeID"), std::vector<std::string>{"cotton_candy"});

  // A damaged copy already on the device (an older download) never opens the slime.
  ASSERT_TRUE(engine::WriteFileAtomic(dataDir() / "cotton_candy", server_.Get("/content/packages/cotton_candy.zip")));
  // With the failed pop-up closed, ChangeScene is the only thing left that could open a view.
  Click("bgImage/close");
  // Goes straight to opening, as for a slime whose package is already there, so it meets the
  // damaged file and not the download check.
  LoadFromFile::Instance()->ChangeScene(record);
  ASSERT_TRUE(RunUntil(engine(), [&] { return cap.ContainsText("cannot open the package of cotton_candy"); }));
  engine().RunFor(0.5);
  EXPECT_FALSE(GameViewOpen());
  // A failed load leaves no entry that a later opening could pick up.
  EXPECT_FALSE(LoadFromFile::MatDic.contains("cotton_candy"));
}

// The id "../x" would lead one level above the data folder if it were used as a file name. The
// links are ordinary, so the download succeeds and the refusal must come from the id alone.
TEST_F(DownloadIntegrationTest, AHostileIdNeverReachesOutsideTheDataFolder) {
  testing_support::TempDir content;
  fs::create_directories(content.path() / "packages");
  fs::create_directories(content.path() / "previews");
  // Real files under a plain name, so neither package nor picture gives another reason to fail.
  fs::copy_file(kGeneratedContent / "packages/cotton_candy.zip", content.path() / "packages/x.zip");
  fs::copy_file(kGeneratedContent / "previews/cotton_candy.png", content.path() / "previews/x.png");
  json entry = {{"metaId", "../x"},
                {"displayName", "Sneaky"},
                {"physics", {{"force", 90}, {"forceOffset", 0}, {"springForce", 16}, {"damping", 6.5},
                             {"uniformScale", 1}, {"sigma", 1}}},
                {"sound", "../x"},
                {"resourceURL", "http://127.0.0.1:8765/content/packages/x.zip"},
                {"previewURL", "http://127.0.0.1:8765/content/previews/x.png"},
                {"type", "Free"},
                {"slimeType", 0}};
  ASSERT_TRUE(engine::WriteFileAtomic(content.path() / "resource_v2.json", json{{"slime", {entry}}}.dump()));
  StartServer({"--content", content.path().string()});
  Connect();
  SlimeData record = Find(FetchCatalog(), "../x");
  ASSERT_TRUE(record.resourceURL);
  // No path at all is given for such an id, so callers have nothing to open or write.
  EXPECT_FALSE(record.ResourcePath());
  EXPECT_FALSE(record.IsResourceExsited());
  // This is where dataDir() / "../x" would end up.
  const fs::path outside = dataDir().parent_path() / "x";
  // The parent folder may already hold such a file for other reasons, so the test compares before
  // and after instead of demanding that it is absent.
  const bool existedBefore = fs::exists(outside);

  engine::LogCapture cap;
  DownLoadWindow* window = OpenWindow(record);
  ASSERT_NE(window, nullptr);
  Click("bgImage/begin");
  ASSERT_TRUE(RunUntil(engine(), [&] { return window->state() == State::Failed; }));
  EXPECT_EQ(server_.Requests("/content/packages/x.zip"), 1);  // fetched, then refused
  EXPECT_TRUE(downloadtest::Logged(cap, engine::LogLevel::Error, "refusing to store a package"));
  EXPECT_EQ(fs::exists(outside), existedBefore);
  EXPECT_EQ(Events("LoadPictureFailure", "slimeID"), std::vector<std::string>{"../x"});

  // The loaders refuse the name before touching any file.
  int callbacks = 0;
  // A refused name is dropped without calling back, so the counter has to stay at zero.
  LoadFromFile::Instance()->PreLoadMat("../x", [&] { ++callbacks; });
  LoadFromFile::Instance()->ChangeScene(record);
  engine().RunFor(0.5);
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(GameViewOpen());
  EXPECT_TRUE(downloadtest::Logged(cap, engine::LogLevel::Warning, "is not a package name"));

  // Its preview (shown by the window through the picture cache) is keyed by digits.
  ASSERT_TRUE(RunUntil(engine(), [&] { return fs::exists(AsyncImageDownload::CachePath(*record.previewURL)); }));
  // Neither the id nor the link may show in a cached file's name: one character that is not a
  // digit fails the check.
  for (const auto& item : fs::directory_iterator(dataDir() / "ImageCache")) {
    const std::string name = item.path().filename().string();
    EXPECT_EQ(name.find_first_not_of("0123456789"), std::string::npos) << name;
  }
}

// The app binary itself, pointed at the server with --server.
class DownloadAppTest : public ::testing::Test {
 protected:
  using Result = testing_support::AppRun;
  // A headless launch with frames at wall-clock pace, so the launch fetch lands within
  // the script; returns the dump.
  json Launch(const std::string& server, Result& result) {
    // Script and dump lie beside the data folder, so the app finds nothing in it that it did not
    // write.
    fs::path script = dir_.path() / "s.json", dump = dir_.path() / "d.json";
    std::ofstream(script) << R"([{"wait": 1.5}])";
    // Handed out through the parameter, as a failing test needs the exit code and output as well
    // as the dump.
    result = RunApp("--headless --realtime --data-dir " + (dir_.path() / "data").string() + " --server " + server +
                    " --script " + script.string() + " --dump " + dump.string());
    // When the app wrote no dump, parsing gives a discarded value and the caller's is_object check
    // fails.
    std::ifstream in(dump);
    return json::parse(in, nullptr, false);
  }
  fs::path Stored() const { return dir_.path() / "data" / "resource_v2.json"; }

  testing_support::TempDir dir_;
};

TEST_F(DownloadAppTest, TheAppFetchesTheCatalogFromTheServerItIsPointedAt) {
  contentserver::ServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0"})) << server.firstLine;
  Result r;
  json dump = Launch(server.Origin(), r);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("no HTTP client"), std::string::npos) << r.output;
  // Read before the next line, whose own Get would raise the count to 2.
  EXPECT_EQ(server.Requests("/content/resource_v2.json"), 1);
  EXPECT_EQ(downloadtest::ReadBytes(Stored()), server.Get("/content/resource_v2.json"));
  ASSERT_TRUE(dump.is_object());
  // The stored bytes could match while a failure was still logged, so the events are checked too.
  for (const json& e : dump["events"]) EXPECT_NE(e["name"], "DownloadJsonFailed") << e.dump();
}

TEST_F(DownloadAppTest, WithoutTheServerTheAppRunsOnTheBuiltInCatalog) {
  // A port that was free a moment ago: nothing answers there.
  int port = 0;
  {
    // The block's end destroys this server, which kills it and waits for its exit, so the port is
    // closed before the app is launched.
    contentserver::ServerProcess gone;
    ASSERT_TRUE(gone.Start({"--port", "0"})) << gone.firstLine;
    port = gone.port;
  }
  Result r;
  json dump = Launch("http://127.0.0.1:" + std::to_string(port), r);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // A failed fetch must not leave an empty or partial catalog behind.
  EXPECT_FALSE(fs::exists(Stored()));
  ASSERT_TRUE(dump.is_object());
  bool failed = false;
  // One such event anywhere in the list is enough.
  for (const json& e : dump["events"]) failed |= e["name"] == "DownloadJsonFailed";
  EXPECT_TRUE(failed) << dump["events"].dump();
  ASSERT_TRUE(dump["catalog"].is_array());
  // With nothing stored and no server, these entries can only be the built-in ones.
  EXPECT_FALSE(dump["catalog"].empty());
}

// The option takes an origin only: scheme, host and port. No server runs here, so the refusal
// rests on the address alone.
TEST_F(DownloadAppTest, AServerAddressWithAPathIsRefused) {
  Result r = RunApp("--headless --data-dir " + (dir_.path() / "data").string() +
                    " --server http://127.0.0.1:8765/content/");
  // A definite exit code tells the refusal from a crash, and the output must name the option at
  // fault.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("--server"), std::string::npos) << r.output;
}

}  // namespace
