// The app binary over a data folder that another run, a crash or a hand left in some
// state: damaged files it must survive.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "content/JsonDump.h"
#include "engine/util/DataFolder.h"
#include "engine/util/Paths.h"
#include "tests/app/ContentServerProcess.h"
#include "tests/common/AppRun.h"
#include "tests/common/TempDir.h"

namespace fs = std::filesystem;
// Runs the real app binary on a temporary data folder and judges it by its exit code, its output
// and the files it leaves. The fixture plants files, and Launch runs the app to its end with a
// half-second script. RunningApp instead keeps an app alive in the background, so that a second
// launch meets its lock. The last test lets the app fetch from a local content server and checks
// the names it leaves in the folder.
extern char** environ;

namespace {

using testing_support::RunApp;

// 100,000 nested arrays, 200 KB.
std::string DeepArrays() { return std::string(100000, '[') + std::string(100000, ']'); }

// The data folder is a subfolder of the temporary one, so scripts lie beside it and never count as
// the app's own files.
class DataFolderTest : public ::testing::Test {
 protected:
  // Tests put files here before the app has had a chance to create the folder.
  void SetUp() override { fs::create_directories(data()); }
  fs::path data() const { return dir_.path() / "data"; }
  void Put(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(engine::WriteFileAtomic(data() / name, bytes));
  }
  std::string Read(const fs::path& file) {
    std::string out;
    EXPECT_TRUE(engine::ReadFile(file, out)) << file;
    return out;
  }
  // A short headless run of the launch flow.
  testing_support::AppRun Launch() {
    fs::path script = dir_.path() / "script.json";
    // The temporary stream closes at the end of the statement, so the script is complete before
    // the app reads it.
    std::ofstream(script) << R"([{"wait": 0.5}])";
    return RunApp("--headless --data-dir " + data().string() + " --script " + script.string());
  }

  testing_support::TempDir dir_;
};

TEST_F(DataFolderTest, ADeeplyNestedStoreStartsEmptyAndIsKeptAside) {
  // The nesting is tried as the whole file and below a key, both far beyond the limit of 64.
  for (const std::string& bytes : {DeepArrays(), "{\"CurrentMetaId\":" + DeepArrays() + "}"}) {
    Put("prefs.json", bytes);
    // Removes the copy from the previous round, so the check below can only find one made by this
    // launch.
    fs::remove(data() / "prefs.json.unreadable");
    testing_support::AppRun run = Launch();
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
    EXPECT_NE(run.output.find("is corrupt (JSON nested deeper than 64 levels)"), std::string::npos)
        << run.output.substr(0, 2000);
    EXPECT_EQ(Read(data() / "prefs.json.unreadable"), bytes);
    EXPECT_NE(Read(data() / "prefs.json"), bytes);
  }
}

// Settings are treated more strictly than the store: the app exits with an error and leaves the
// file untouched for its owner to mend.
TEST_F(DataFolderTest, ADeeplyNestedSettingsFileIsRefusedWithAClearError) {
  for (const std::string& bytes : {DeepArrays(), "{\"catalog\": {\"url\": " + DeepArrays() + "}}"}) {
    Put("settings.json", bytes);
    testing_support::AppRun run = Launch();
    EXPECT_GT(run.exitCode, 0) << run.output.substr(0, 2000);  // an exit, not a crash (-1)
    EXPECT_NE(run.output.find("settings.json is not valid JSON (JSON nested deeper than 64 levels)"), std::string::npos)
        << run.output.substr(0, 2000);
    EXPECT_EQ(Read(data() / "settings.json"), bytes);
  }
}

// The app running on its own for `seconds` of wall-clock time, until killed.
class RunningApp {
 public:
  // Starts the app without waiting for it. Its output goes to /dev/null, so there is no pipe that
  // somebody would have to empty.
  RunningApp(const fs::path& data, const fs::path& script) {
    std::vector<std::string> args = {SLIMETOY_BINARY_DIR "/app/slimetoy",
                                     "--headless",
                                     "--realtime",
                                     "--data-dir",
                                     data.string(),
                                     "--script",
                                     script.string()};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so the list must be complete before this loop
    // and must outlive the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // Covers tests that leave early; after an explicit Stop the id is -1 and this does nothing.
  ~RunningApp() { Stop(SIGKILL); }
  pid_t pid() const { return pid_; }
  // The exit status as waitpid reports it, after `signal` (0: none, just wait).
  int Stop(int signal) {
    // Also keeps kill away from 0 and -1, which would signal a whole process group or all
    // processes it may reach.
    if (pid_ <= 0) return -1;
    if (signal) kill(pid_, signal);
    int status = 0;
    // Waiting for the exit means that the lock's holder is gone when the caller starts the next
    // app.
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
};

// Three launches per signal: the first holds the folder, the second is turned away, and the third
// gets in after the first has ended.
TEST_F(DataFolderTest, ASecondInstanceOnTheSameFolderSaysSoAndExits) {
  fs::path script = dir_.path() / "long.json";
  std::ofstream(script) << R"([{"wait": 30}])";
  for (int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal);
    RunningApp first(data(), script);
    ASSERT_GT(first.pid(), 0);
    // The first one holds the lock once its process id is in the lock file.
    const fs::path lock = data() / "slimetoy.lock";
    const std::string pid = std::to_string(first.pid()) + "\n";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string held;
    // Existence alone is not enough: the file may be left from the previous round with another id,
    // or not be written yet. Only the full text with its newline, such as "4123" and a line end,
    // counts.
    while ((!fs::exists(lock) || !engine::ReadFile(lock, held) || held != pid) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(held, pid);

    testing_support::AppRun second = Launch();
    EXPECT_GT(second.exitCode, 0);
    EXPECT_NE(second.output.find("another instance (process " + std::to_string(first.pid()) +
                                 ") is using the data folder " + data().string()),
              std::string::npos)
        << second.output;
    EXPECT_EQ(Read(lock), pid) << "the refused one changes nothing";

    // Ended by a signal, even one it cannot catch, the first leaves the folder free.
    first.Stop(signal);
    testing_support::AppRun third = Launch();
    EXPECT_EQ(third.exitCode, 0) << third.output;
  }
}

// A new file that the app keeps in its folder must be added to IsOwnedName, or this test fails.
TEST_F(DataFolderTest, EverythingTheAppKeepsInItsFolderIsOnItsOwnList) {
  contentserver::ServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0"})) << server.firstLine;
  fs::path script = dir_.path() / "script.json";
  // With --realtime these are two real seconds, which the catalog fetch needs to land.
  std::ofstream(script) << R"([{"wait": 2}])";
  testing_support::AppRun run = RunApp("--headless --realtime --data-dir " + data().string() + " --server " +
                                       server.Origin() + " --script " + script.string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(fs::exists(data() / JsonDump::kStoredFileName));
  // Packages are the only other names there, and they are catalog ids.
  std::optional<Slimes> catalog = JsonDump::ReadCatalog(Read(data() / JsonDump::kStoredFileName));
  ASSERT_TRUE(catalog);
  std::set<std::string> ids;
  // A package is stored under its bare metaId, without an extension.
  for (const SlimeData& s : catalog->slime) ids.insert(s.metaId);
  for (const auto& item : fs::directory_iterator(data())) {
    const std::string name = item.path().filename().string();
    EXPECT_TRUE(engine::DataFolder::IsOwnedName(name) || ids.count(name)) << name << " is not on the list";
  }
}

}  // namespace
