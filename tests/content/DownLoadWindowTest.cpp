/*
 * Drives the download pop-up against a loopback HTTP server and checks what it shows, stores, logs
 * and opens. A test scripts a reply on the server, opens the view, passes a record to InitWindow
 * and starts the download by click or direct call, then runs the engine until a condition holds.
 * Results are read from the view's parts, the data folder, the logged events and opened_, which
 * collects the ids passed on to the play screen. StartClient has to run before a download, and
 * Open before the helpers that look up parts, since they go through view_.
 */
#include "content/DownLoadWindow.h"

#include <gtest/gtest.h>

#include "analytics/EventLogger.h"
#include "app/ContentHooks.h"
#include "content/AsyncImageDownload.h"
#include "content/LoadFromFile.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/util/DataFolder.h"
#include "engine/util/Paths.h"
#include "engine/util/Settings.h"
#include "shell/WindowManagerV2.h"
#include "tests/common/EngineTest.h"
#include "tests/content/DownloadTestSupport.h"

namespace {

namespace fs = std::filesystem;
using downloadtest::LoopbackServer;
using downloadtest::RunUntil;
using State = DownLoadWindow::State;
// The distance at which pop-ups are looked up; PopUpOpen asks for the top view there.
constexpr int kPop = WindowManagerV2::PopUpWindowDistance;

// Replaces the play screen with a recorder, so that opening a slime adds its metaId to opened_ and
// a test can tell whether, and for which record, the window got that far.
class DownLoadWindowTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    WindowManagerV2::ResetForTesting();
    WindowManagerV2::SetDesignResolution({750, 1334});
    InstallContentHooks();
    // Taken after InstallContentHooks, so this is the handler in force once the hooks are in. The
    // replacement captures `this` and must be gone before the fixture dies, which is why TearDown
    // puts the saved handler back first.
    savedOpen_ = LoadFromFile::openPlayScreen;
    LoadFromFile::openPlayScreen = [this](const SlimeData& d) { opened_.push_back(d.metaId); };
    EventLogger::Instance().ClearLogged();
  }
  void TearDown() override {
    LoadFromFile::openPlayScreen = savedOpen_;
    UninstallContentHooks();
    WindowManagerV2::ResetForTesting();
    EngineTest::TearDown();
  }

  // A fresh engine (the registration installs the shell's play screen again).
  void Restart() {
    RestartEngine();
    WindowManagerV2::ResetForTesting();
    WindowManagerV2::SetDesignResolution({750, 1334});
    // Needed again after the restart; otherwise opened slimes would go to the shell's play screen
    // and opened_ would stay empty.
    LoadFromFile::openPlayScreen = [this](const SlimeData& d) { opened_.push_back(d.metaId); };
    EventLogger::Instance().ClearLogged();
  }

  // Installs the HTTP client the downloads go through. A limit of 0 leaves the body size setting
  // as it is; a positive one is stored before the client is installed.
  void StartClient(int64_t maxBodyBytes = 0) {
    if (maxBodyBytes > 0) engine().settings().Set("http.max_body_bytes", maxBodyBytes);
    engine::HttpClient::Install(engine());
  }

  // Shows the pop-up and remembers its root in view_, which Part, Shown, Click and the readout
  // helpers use. A second call points them at the new view. Returns null, with a recorded failure,
  // when no view appears.
  DownLoadWindow* Open() {
    engine::GameObject* view = WindowManagerV2::ShowPopUpView("DownloadUI");
    EXPECT_NE(view, nullptr);
    if (!view) return nullptr;
    view_ = view;
    return view->GetComponent<DownLoadWindow>();
  }
  bool PopUpOpen() const { return WindowManagerV2::GetTopView(kPop) != nullptr; }

  engine::GameObject* Part(const char* path) { return view_->FindChild(path); }
  bool Shown(const char* path) { return Part(path) && Part(path)->activeSelf(); }
  engine::UiImage* Picture() { return Part("bgImage/downPic")->GetComponent<engine::UiImage>(); }
  std::string ProgressText() { return Part("bgImage/progress/progressTime")->GetComponent<engine::Text>()->text; }
  float SliderValue() { return Part("bgImage/progress")->GetComponent<engine::Slider>()->value(); }
  // Invokes the button's handlers directly, without simulating a pointer event.
  void Click(const char* path) { Part(path)->GetComponentInChildren<engine::Button>(true)->onClick.Invoke(); }

  // The id serves as the sound too, and `path` is resolved against the loopback server. previewURL
  // stays unset, so a test that wants a preview adds it.
  SlimeData Record(const std::string& id, const std::string& path) {
    SlimeData d;
    d.metaId = id;
    d.sound = id;
    d.type = "Free";
    d.resourceURL = server_.Url(path);
    return d;
  }
  // Builds a valid package by way of a file. The file stays in the data folder, but its
  // "source-<id>.zip" name keeps it apart from the stored package, which is named by the bare id.
  std::string PackageBytes(const std::string& id) {
    fs::path file = dataDir() / ("source-" + id + ".zip");
    downloadtest::WriteZip(file, downloadtest::SlimePackage(id, id));
    return downloadtest::ReadBytes(file);
  }
  // The slime ids of the failure events logged since the last ClearLogged, in order and with
  // repeats, so a test can also see that nothing was logged twice.
  std::vector<std::string> Failures() {
    std::vector<std::string> out;
    for (const auto& e : EventLogger::Instance().logged())
      if (e.name == "LoadPictureFailure") out.push_back(e.parameters.at("slimeID"));
    return out;
  }

  // Belongs to the fixture and not to the engine, so it lives on through Restart, and a test can
  // go on scripting it in its next case.
  LoopbackServer server_;
  engine::GameObject* view_ = nullptr;
  std::function<void(const SlimeData&)> savedOpen_;
  std::vector<std::string> opened_;
};

TEST_F(DownLoadWindowTest, InitWindowShowsTheReadyStateWithThePictureInOrder) {
  StartClient();
  server_.Set("/preview.png", {200, "OK", downloadtest::Png(20, 20, 250, 10, 10)});
  auto given = engine::UiImage::LoadSprite("UI/icon_star");
  auto builtIn = engine::UiImage::LoadSprite("preview/cloud_cream");
  auto placeholder = engine::UiImage::LoadSprite("UI/placeholder");
  ASSERT_NE(builtIn, nullptr);

  struct Case {
    const char* what;
    std::string id;
    std::shared_ptr<engine::Sprite> icon;
    std::optional<std::string> previewURL;
    std::shared_ptr<engine::Sprite> expected;  // null: the downloaded preview, after the placeholder
  };
  // Each case drops the source that won before it. The first has a given icon, a built-in preview
  // and a URL, and the icon wins; without the icon the built-in one wins; an id with no built-in
  // picture falls to the URL; with no URL the placeholder stays.
  for (const Case& c : {Case{"given", "cloud_cream", given, server_.Url("/preview.png"), given},
                        Case{"built in", "cloud_cream", nullptr, server_.Url("/preview.png"), builtIn},
                        Case{"downloaded", "remote_only", nullptr, server_.Url("/preview.png"), nullptr},
                        Case{"none", "remote_only", nullptr, std::nullopt, placeholder}}) {
    SCOPED_TRACE(c.what);
    DownLoadWindow* window = Open();
    ASSERT_NE(window, nullptr);
    SlimeData record = Record(c.id, "/unused.zip");
    record.previewURL = c.previewURL;
    window->InitWindow(record, c.icon);
    EXPECT_EQ(window->state(), State::Ready);
    EXPECT_TRUE(Shown("bgImage/begin"));
    EXPECT_FALSE(Shown("bgImage/progress"));
    EXPECT_FALSE(Shown("bgImage/progress/progressTime"));
    EXPECT_FALSE(Shown("bgImage/fail"));
    EXPECT_FALSE(window->isShutDown);
    ASSERT_TRUE(window->slimeData);
    EXPECT_EQ(window->slimeData->metaId, c.id);
    if (c.expected) {
      EXPECT_EQ(Picture()->sprite, c.expected);
      EXPECT_EQ(window->succSprite, c.expected);
    } else {
      EXPECT_EQ(Picture()->sprite, AsyncImageDownload::Instance()->placeholder);
      EXPECT_EQ(window->succSprite, AsyncImageDownload::Instance()->placeholder);
      // succSprite keeps the placeholder while the picture changes, so a difference between the
      // two marks the arrival of the download. The width of 20 then ties the sprite to the served
      // PNG.
      ASSERT_TRUE(RunUntil(engine(), [&] { return Picture()->sprite != window->succSprite; }));
      EXPECT_FLOAT_EQ(Picture()->sprite->width, 20);
    }
    Click("bgImage/close");
    EXPECT_TRUE(window->isShutDown);
    EXPECT_FALSE(PopUpOpen());
    engine().RunFor(0.05);
  }
  EXPECT_TRUE(opened_.empty());
}

// The text rounds down while the slider keeps the fraction: 333 of 1000 gives "33%" and 0.333, and
// 999 of 1000 is still "99%", so "100%" appears only when all bytes are in. Progress is fed in by
// hand, with no request started.
TEST_F(DownLoadWindowTest, ProgressReadsAsAWholePercentAndASliderFraction) {
  StartClient();
  DownLoadWindow* window = Open();
  window->InitWindow(Record("p", "/p.zip"), nullptr);
  window->OnDownloadProgress(333, 1000);
  EXPECT_EQ(ProgressText(), "33%");
  EXPECT_FLOAT_EQ(SliderValue(), 0.333f);
  window->OnDownloadProgress(999, 1000);
  EXPECT_EQ(ProgressText(), "99%");
  window->OnDownloadProgress(1000, 1000);
  EXPECT_EQ(ProgressText(), "100%");
  EXPECT_FLOAT_EQ(SliderValue(), 1.0f);
  window->OnDownloadProgress(10, -1);  // no length: the readout stays
  EXPECT_EQ(ProgressText(), "100%");
}

TEST_F(DownLoadWindowTest, ASuccessfulDownloadStoresThePackageThenClosesAndOpensTheSlime) {
  StartClient();
  const std::string body = PackageBytes("jelly_pop");
  // The server sends this third of the body and waits for Release, which freezes the download at a
  // known point where the progress can be checked.
  const size_t held = body.size() / 3;
  server_.Set("/packages/jelly_pop.zip", {200, "OK", body, held});
  SlimeData record = Record("jelly_pop", "/packages/jelly_pop.zip");
  EXPECT_FALSE(record.IsResourceExsited());

  DownLoadWindow* window = Open();
  window->InitWindow(record, nullptr);
  Click("bgImage/begin");
  EXPECT_EQ(window->state(), State::Downloading);
  EXPECT_FALSE(Shown("bgImage/begin"));
  EXPECT_TRUE(Shown("bgImage/progress"));
  EXPECT_TRUE(Shown("bgImage/progress/progressTime"));
  EXPECT_EQ(Part("bgImage/progress")->children().back()->name(), "progressTime");
  EXPECT_EQ(ProgressText(), "0%");
  EXPECT_FLOAT_EQ(SliderValue(), 0);

  // Integer division, to match the rounded-down readout: for a body of 1000 bytes, held is 333 and
  // 33300 / 1000 gives "33%".
  const std::string expected = std::to_string(held * 100 / body.size()) + "%";
  ASSERT_TRUE(RunUntil(engine(), [&] { return ProgressText() == expected; })) << ProgressText();
  EXPECT_NEAR(SliderValue(), double(held) / double(body.size()), 1e-6);
  // A partly received package must not appear under its final name, because the presence of that
  // file is what makes the record count as downloaded.
  EXPECT_FALSE(fs::exists(dataDir() / "jelly_pop"));

  server_.Release();
  ASSERT_TRUE(RunUntil(engine(), [&] { return fs::exists(dataDir() / "jelly_pop"); }));
  EXPECT_EQ(downloadtest::ReadBytes(dataDir() / "jelly_pop"), body);
  EXPECT_TRUE(record.IsResourceExsited());
  EXPECT_EQ(ProgressText(), "100%");
  EXPECT_TRUE(PopUpOpen());  // for 0.3 s more
  EXPECT_TRUE(opened_.empty());

  // The play screen comes last: by the time it is called the pop-up has closed and the slime's
  // entry is in MatDic.
  ASSERT_TRUE(RunUntil(engine(), [&] { return !opened_.empty(); }));
  EXPECT_FALSE(PopUpOpen());
  EXPECT_EQ(opened_, std::vector<std::string>{"jelly_pop"});
  EXPECT_TRUE(LoadFromFile::MatDic.contains("jelly_pop"));
  EXPECT_TRUE(Failures().empty());
}

TEST_F(DownLoadWindowTest, AFailedDownloadShowsTheFailurePanelAndRetryStartsAgain) {
  StartClient();
  server_.Set("/packages/berry.zip", {404, "Not Found", "gone"});
  // A leftover under the slime's own id has to go when the download fails, or it would pass for a
  // finished package. The second file shares the prefix "berry" and must survive, so removal has
  // to match the whole name.
  ASSERT_TRUE(engine::WriteFileAtomic(dataDir() / "berry", "an earlier broken copy"));
  ASSERT_TRUE(engine::WriteFileAtomic(dataDir() / "berry_other", "another slime's file"));
  auto icon = engine::UiImage::LoadSprite("UI/icon_star");

  DownLoadWindow* window = Open();
  window->InitWindow(Record("berry", "/packages/berry.zip"), icon);
  Click("bgImage/begin");
  ASSERT_TRUE(RunUntil(engine(), [&] { return window->state() == State::Failed; }));
  EXPECT_FALSE(Shown("bgImage/begin"));
  EXPECT_FALSE(Shown("bgImage/progress"));
  // activeSelf tells a part's own flag, not whether its parents are shown, so the label still
  // reads as active inside the hidden progress bar.
  EXPECT_TRUE(Shown("bgImage/progress/progressTime"));
  EXPECT_TRUE(Shown("bgImage/fail"));
  EXPECT_EQ(Picture()->sprite, engine::UiImage::LoadSprite("UI/img_emojifailed"));
  EXPECT_EQ(Failures(), std::vector<std::string>{"berry"});
  EXPECT_FALSE(fs::exists(dataDir() / "berry"));
  EXPECT_TRUE(fs::exists(dataDir() / "berry_other"));
  EXPECT_TRUE(PopUpOpen());

  const std::string body = PackageBytes("berry");
  // With 0 bytes let through before Release, the download stays at its start long enough to check
  // the reset readout and the restored icon.
  server_.Set("/packages/berry.zip", {200, "OK", body, 0});
  Click("bgImage/fail");
  EXPECT_EQ(window->state(), State::Downloading);
  EXPECT_FALSE(Shown("bgImage/fail"));
  EXPECT_EQ(Picture()->sprite, icon);
  EXPECT_EQ(ProgressText(), "0%");
  server_.Release();
  ASSERT_TRUE(RunUntil(engine(), [&] { return !opened_.empty(); }));
  EXPECT_EQ(downloadtest::ReadBytes(dataDir() / "berry"), body);
  // Still the one failure from the first attempt; the retry added none.
  EXPECT_EQ(Failures().size(), 1u);
}

TEST_F(DownLoadWindowTest, ClosingDuringADownloadStillStoresItButOpensNothing) {
  StartClient();
  const std::string body = PackageBytes("late");
  server_.Set("/late.zip", {200, "OK", body, 100});
  DownLoadWindow* window = Open();
  window->InitWindow(Record("late", "/late.zip"), nullptr);
  window->OnBeginClick();
  // Waits until the request has reached the server, so that the close lands in the middle of a
  // download and not before it.
  ASSERT_TRUE(RunUntil(engine(), [&] { return server_.Requests("/late.zip") == 1; }));
  Click("bgImage/close");
  EXPECT_FALSE(PopUpOpen());
  engine().RunFor(0.1);
  server_.Release();
  ASSERT_TRUE(RunUntil(engine(), [&] { return fs::exists(dataDir() / "late"); }));
  EXPECT_EQ(downloadtest::ReadBytes(dataDir() / "late"), body);
  // Runs well past the moment the file appears, to give a late opening or failure event the chance
  // to show up.
  engine().RunFor(1);
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(Failures().empty());

  // A closed window that fails shows and logs nothing either.
  server_.Set("/late.zip", {500, "Oops", "x"});
  window = Open();
  window->InitWindow(Record("late", "/late.zip"), nullptr);
  window->OnBeginClick();
  window->OnCompleteClick();
  engine().RunFor(1);
  EXPECT_TRUE(Failures().empty());
  // The failed second download leaves the package stored by the first in place, unlike a failure
  // in an open window, which removes the file of that id.
  EXPECT_EQ(downloadtest::ReadBytes(dataDir() / "late"), body);
}

// Whatever the reason for refusal, the outcome is the same: Failed state, one logged failure with
// the id as given, no file and no opened slime. The oversized case sends 5000 bytes against a
// limit of 1000.
TEST_F(DownLoadWindowTest, UnusableAnswersAndUnsafeIdsFailWithoutWritingAnything) {
  struct Case {
    const char* what;
    std::string id;
    LoopbackServer::Reply reply;
    int64_t maxBody;
  };
  const std::vector<Case> cases = {
      {"empty body", "empty_one", {200, "OK", ""}, 0},
      {"server error", "busy_one", {503, "Service Unavailable", "later"}, 0},
      {"over the size limit", "big_one", {200, "OK", std::string(5000, 'z')}, 1000},
      {"not a package", "junk_one", {200, "OK", "PK\x03\x04 but no archive after all"}, 0},
      {"unsafe id", "../escaped", {200, "OK", "package bytes"}, 0},
      {"path id", "sub/inner", {200, "OK", "package bytes"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    StartClient(c.maxBody);
    // The folder for "sub/inner" exists, so a missing parent folder cannot be what stops the
    // write.
    fs::create_directories(dataDir() / "sub");
    server_.Set("/pkg.zip", c.reply);
    DownLoadWindow* window = Open();
    window->InitWindow(Record(c.id, "/pkg.zip"), nullptr);
    window->OnBeginClick();
    ASSERT_TRUE(RunUntil(engine(), [&] { return window->state() == State::Failed; }));
    EXPECT_EQ(Failures(), std::vector<std::string>{c.id});
    EXPECT_FALSE(fs::exists(dataDir() / c.id));
    // Where "../escaped" would land if the id were joined to the data folder unchecked.
    EXPECT_FALSE(fs::exists(dataDir().parent_path() / "escaped"));
    EXPECT_TRUE(opened_.empty());
  }
}

TEST_F(DownLoadWindowTest, NamesTheAppKeepsInTheDataFolderAreNeverStoredOverOrRemoved) {
  std::vector<std::string> names(engine::DataFolder::OwnedNames().begin(), engine::DataFolder::OwnedNames().end());
  names.push_back("prefs.json.unreadable");
  names.push_back("PlayerPrefs.txt.corrupt-20240101T000000Z");
  names.push_back(".prefs.json.tmp.12345.0.abcdef");  // a save in progress
  names.push_back(".jelly.tmp.12345.0.abcdef");       // a package being stored
  const std::string package = PackageBytes("owned");
  for (const std::string& name : names) {
    // A served package tests that the app's file is not overwritten; a failing download tests that
    // the cleanup of a broken package does not delete it.
    for (bool served : {true, false}) {
      SCOPED_TRACE(name + (served ? ", package served" : ", download fails"));
      Restart();
      StartClient();
      const fs::path own = dataDir() / name;
      const bool folder = name == "ImageCache";
      if (folder) {
        fs::create_directories(own / "inside");
      } else {
        // Known content goes in after any earlier item is cleared, so the comparison at the end
        // shows both overwriting and removal.
        fs::remove_all(own);
        ASSERT_TRUE(engine::WriteFileAtomic(own, "the app's own " + name));
      }
      if (served)
        server_.Set("/pkg.zip", {200, "OK", package});
      else
        server_.Set("/pkg.zip", {404, "Not Found", "gone"});
      SlimeData record = Record(name, "/pkg.zip");
      EXPECT_FALSE(record.ResourcePath());
      EXPECT_FALSE(record.IsResourceExsited()) << "the app's own file counts as the package";

      DownLoadWindow* window = Open();
      window->InitWindow(record, nullptr);
      window->OnBeginClick();
      ASSERT_TRUE(RunUntil(engine(), [&] { return window->state() == State::Failed; }));
      EXPECT_EQ(Failures(), std::vector<std::string>{name});
      if (folder)
        EXPECT_TRUE(fs::is_directory(own / "inside"));
      else
        EXPECT_EQ(downloadtest::ReadBytes(own), "the app's own " + name);
      EXPECT_TRUE(opened_.empty());

      // The loaders do not read it as a package either.
      int callbacks = 0;
      // For these names the loader must neither call back nor add an entry to MatDic.
      LoadFromFile::Instance()->PreLoadMat(name, [&] { ++callbacks; });
      engine().RunFor(0.2);
      EXPECT_EQ(callbacks, 0);
      EXPECT_FALSE(LoadFromFile::MatDic.contains(name));
    }
  }
}

TEST_F(DownLoadWindowTest, ANullRecordClosesThePopUp) {
  StartClient();
  DownLoadWindow* window = Open();
  ASSERT_TRUE(PopUpOpen());
  // The cast gives the null a record pointer type, the form in which a caller without a record
  // would pass it.
  window->InitWindow(static_cast<const SlimeData*>(nullptr), nullptr);
  EXPECT_FALSE(PopUpOpen());
}

}  // namespace
