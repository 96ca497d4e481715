// Both preference stores, and the event SDK's background save of its pending records,
// under a writer that dies: killed at random moments, and crashed right after each I/O
// step of one save. Whatever moment it dies at, the store opens without complaint and
// holds every value of one save, the old or the new: no zero-length, torn or mixed
// file, and no temporary file left behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "analytics/IPavoEventsSender.h"
#include "analytics/PavoEventModel.h"
#include "analytics/PavoEventsSendController.h"
#include "engine/core/Engine.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/prefs/FilePrefs.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "engine/util/Random.h"
#include "tests/common/TempDir.h"

namespace fs = std::filesystem;
using engine::AtomicWriteStep;

namespace {

std::string Payload(int generation, size_t bytes) {
  std::string s;
  while (s.size() < bytes) s += std::to_string(generation) + ",";
  return s;
}

// What a store held when it was opened again.
struct Opened {
  int generation = -1;  // -1: empty store
  bool clean = true;    // opened without a log line, nothing kept aside, one generation throughout
  std::string why;
};

// A store kind: how to save generation i and how to read back what is there.
class StoreKind {
 public:
  virtual ~StoreKind() = default;
  virtual const char* name() const = 0;
  virtual std::string fileName() const = 0;
  // Opens the store in `folder` for a run of saves.
  virtual void Open(const fs::path& folder) = 0;
  virtual bool Save(int generation, size_t payload) = 0;
  virtual void Close() = 0;
  virtual Opened Read(const fs::path& folder, size_t payload) const = 0;
  // What a reopened writer starts from, after generation `saved` was the last save.
  virtual int AfterReopen(int saved) const { return saved; }
  // Bytes of text per save in the random kill test.
  virtual size_t RandomPayload() const { return 4000; }
};

class EngineStore : public StoreKind {
 public:
  const char* name() const override { return "prefs.json"; }
  std::string fileName() const override { return "prefs.json"; }
  void Open(const fs::path& folder) override { prefs_ = std::make_unique<engine::PlayerPrefs>(folder / fileName()); }
  bool Save(int i, size_t payload) override {
    prefs_->SetInt("a", i);
    prefs_->SetFloat("b", float(i));
    prefs_->SetString("s", Payload(i, payload));
    return prefs_->Save();
  }
  void Close() override { prefs_.reset(); }
  Opened Read(const fs::path& folder, size_t payload) const override {
    engine::LogCapture cap;
    engine::PlayerPrefs prefs(folder / fileName());
    Opened o;
    if (prefs.entries().empty()) {
      o.clean = cap.Lines().empty();
      return o;
    }
    o.generation = prefs.GetInt("a", -1);
    o.clean = cap.Lines().empty() && prefs.entries().size() == 3 && prefs.GetFloat("b", -1) == float(o.generation) &&
              prefs.GetString("s") == Payload(o.generation, payload);
    if (!o.clean) o.why = cap.Lines().empty() ? "values of different saves" : cap.Lines().front().text;
    return o;
  }

 private:
  std::unique_ptr<engine::PlayerPrefs> prefs_;
};

class FileStore : public StoreKind {
 public:
  const char* name() const override { return "PlayerPrefs.txt"; }
  std::string fileName() const override { return engine::FilePrefs::kFileName; }
  void Open(const fs::path& folder) override { store_ = std::make_unique<engine::FilePrefs>(folder); }
  bool Save(int i, size_t payload) override {
    store_->SetInt("a", i);
    store_->SetFloat("b", float(i));
    store_->SetString("s", Payload(i, payload));
    store_->SetLong("l", int64_t(i) << 33);
    store_->SetBool("odd", i % 2 != 0);
    return store_->Flush();
  }
  void Close() override { store_.reset(); }
  Opened Read(const fs::path& folder, size_t payload) const override {
    engine::LogCapture cap;
    engine::FilePrefs store(folder);
    Opened o;
    if (store.Entries().empty()) {
      o.clean = cap.Lines().empty() && store.keptAside().empty();
      return o;
    }
    o.generation = store.GetInt("a", -1);
    o.clean = cap.Lines().empty() && store.keptAside().empty() && store.Entries().size() == 5 &&
              store.GetFloat("b", -1) == float(o.generation) &&
              store.GetString("s") == Payload(o.generation, payload) &&
              store.GetLong("l") == int64_t(o.generation) << 33 && store.GetBool("odd") == (o.generation % 2 != 0);
    if (!o.clean) o.why = cap.Lines().empty() ? "values of different saves" : cap.Lines().front().text;
    return o;
  }

 private:
  std::unique_ptr<engine::FilePrefs> store_;
};

// Names in `folder` that are neither the store's file nor another kind's.
std::vector<std::string> Leftovers(const fs::path& folder, const std::string& file) {
  std::vector<std::string> out;
  for (const auto& item : fs::directory_iterator(folder)) {
    std::string name = item.path().filename().string();
    if (name != file) out.push_back(name);
  }
  return out;
}

// The event SDK's monetization channel, network unreachable: each save adds one record
// and moves the app to the background, which saves the pending batch to the engine's
// store. A reopened channel takes the saved batch back and empties the saved copy until
// its next save, so a kill in between finds no saved batch: the SDK keeps no older copy.
class EventSdkSave : public StoreKind {
 public:
  using Controller = PavoEventSystem::PavoEventsSendController<PavoEventSystem::PavoMonetizationEventModel>;
  static constexpr const char* kKey = "PavoEventSystem.PavoMonetizationEventModel_Local_Saved_Events_Key_V2";

  const char* name() const override { return "event SDK"; }
  std::string fileName() const override { return "prefs.json"; }
  void Open(const fs::path& folder) override {
    engine::EngineOptions options;
    options.assetsRoot = SLIMETOY_ASSETS_DIR;
    options.persistentDataPath = folder;
    engine_ = std::make_unique<engine::Engine>(options);
    engine::Reachability::Force(engine::NetworkReachability::NotReachable);
    controller_ = std::make_unique<Controller>(std::make_shared<NeverSent>(), 1 << 30, "monetization");
  }
  bool Save(int i, size_t payload) override {
    PavoEventSystem::PavoMonetizationEventModel record;
    record.event_name = Payload(i, payload);
    controller_->AddNewRecord(record);
    controller_->HandleAppEnterBackground();
    return true;
  }
  void Close() override {
    controller_.reset();
    engine_.reset();
    engine::Reachability::Force(std::nullopt);
  }
  Opened Read(const fs::path& folder, size_t payload) const override {
    engine::LogCapture cap;
    engine::PlayerPrefs prefs(folder / fileName());
    Opened o;
    const std::string saved = prefs.GetString(kKey, "");
    o.clean = cap.Lines().empty();
    if (saved.empty()) return o;
    std::string error;
    auto batch = PavoEventSystem::PavoEventBatchedEventsModel<PavoEventSystem::PavoMonetizationEventModel>::FromJson(
        saved, &error);
    if (!batch || batch->events.empty()) {
      o.clean = false;
      o.why = "the saved batch does not read: " + error;
      return o;
    }
    // The records of consecutive saves, oldest first.
    const std::string& last = batch->events.back().event_name;
    o.generation = std::atoi(last.c_str());
    for (size_t k = 0; k < batch->events.size(); ++k) {
      const int g = o.generation - int(batch->events.size() - 1 - k);
      if (batch->events[k].event_name != Payload(g, payload)) {
        o.clean = false;
        o.why = "record " + std::to_string(k) + " is not that of save " + std::to_string(g);
      }
    }
    if (!cap.Lines().empty()) o.why = cap.Lines().front().text;
    return o;
  }
  int AfterReopen(int) const override { return -1; }
  // Every save adds a record, so the saved batch grows through the run.
  size_t RandomPayload() const override { return 40; }

 private:
  class NeverSent : public PavoEventSystem::IPavoEventsSender {
   public:
    void SendEventsData(const std::string&, Completion) override {}
  };
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<Controller> controller_;
};

class StoreKillTest : public ::testing::TestWithParam<int> {
 protected:
  StoreKind& Kind() {
    static EngineStore engineStore;
    static FileStore fileStore;
    static EventSdkSave eventSdk;
    if (GetParam() == 2) return eventSdk;
    return GetParam() == 0 ? static_cast<StoreKind&>(engineStore) : fileStore;
  }
  testing_support::TempDir dir_;
};

TEST_P(StoreKillTest, KilledAtRandomMomentsTheStoreOpensWithTheOldOrTheNewSave) {
  StoreKind& kind = Kind();
  const fs::path folder = dir_.path();
  const size_t kPayload = kind.RandomPayload();
  std::mt19937 rng(engine::Random::SystemSeed());
  std::uniform_int_distribution<int> delayUs(0, 8000);
  int last = -1, kills = 0, torn = 0, advanced = 0;
  for (int round = 0; round < 300; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Opened start = kind.Read(folder, kPayload);
      kind.Open(folder);
      for (int i = start.generation + 1;; ++i)
        if (!kind.Save(i, kPayload)) _exit(3);
    }
    if (round == 0) {
      // The first writer finishes one save, so that every later round checks real values.
      while (!fs::exists(folder / kind.fileName())) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the writer exited early";
        usleep(100);
      }
    } else {
      usleep(useconds_t(delayUs(rng)));
    }
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped on its own: " << status;
    ++kills;

    ASSERT_TRUE(fs::exists(folder / kind.fileName()));
    ASSERT_GT(fs::file_size(folder / kind.fileName()), 0u) << "round " << round;
    Opened o = kind.Read(folder, kPayload);
    const bool older = o.generation < kind.AfterReopen(last);
    if (!o.clean || older) ++torn;
    ASSERT_TRUE(o.clean) << "round " << round << ": " << o.why;
    ASSERT_FALSE(older) << "round " << round << ": " << o.generation << " after " << last;
    // The killed writer's temporary file went when the store opened.
    ASSERT_EQ(Leftovers(folder, kind.fileName()), std::vector<std::string>{}) << "round " << round;
    if (o.generation > last) ++advanced;
    last = o.generation;
  }
  RecordProperty("kills", kills);
  RecordProperty("torn_files", torn);
  RecordProperty("rounds_with_a_new_save", advanced);
  EXPECT_GT(advanced, 0) << "no kill came after a finished save: the rounds checked nothing new";
}

// The writer of the crash test: the step to die after, and which time it comes.
AtomicWriteStep g_dieAfter;
int g_dieAt = 0;

void DieAtTheStep(AtomicWriteStep step) {
  if (step == g_dieAfter && --g_dieAt == 0) raise(SIGKILL);
}

TEST_P(StoreKillTest, ACrashAfterEachIoStepOfASaveLeavesTheOldOrTheNewSave) {
  StoreKind& kind = Kind();
  const fs::path folder = dir_.path();
  // Large enough to be written in several pieces.
  const size_t payload = 3 * engine::kAtomicWritePiece;
  struct Step {
    const char* what;
    AtomicWriteStep step;
    int occurrence;
    bool newSaveVisible;
  };
  const Step steps[] = {
      {"temporary file created", AtomicWriteStep::CreateTemp, 1, false},
      {"first piece written", AtomicWriteStep::Write, 1, false},
      {"every piece written", AtomicWriteStep::Write, 4, false},
      {"synced", AtomicWriteStep::Sync, 1, false},
      {"closed", AtomicWriteStep::Close, 1, false},
      {"renamed into place", AtomicWriteStep::Rename, 1, true},
      {"folder synced", AtomicWriteStep::SyncFolder, 1, true},
  };
  int crashes = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    kind.Open(folder);
    ASSERT_TRUE(kind.Save(1, payload));
    kind.Close();

    g_dieAfter = s.step;
    g_dieAt = s.occurrence;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      kind.Open(folder);
      engine::SetAtomicWriteHook(DieAtTheStep);
      kind.Save(2, payload);
      _exit(0);  // the step never came
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save did not reach the step";
    ++crashes;
    const bool tempLeft = !Leftovers(folder, kind.fileName()).empty();
    EXPECT_EQ(tempLeft, !s.newSaveVisible) << "a temporary file exactly until the rename";

    Opened o = kind.Read(folder, payload);
    EXPECT_TRUE(o.clean) << o.why;
    EXPECT_EQ(o.generation, s.newSaveVisible ? 2 : kind.AfterReopen(1));
    EXPECT_EQ(Leftovers(folder, kind.fileName()), std::vector<std::string>{});
  }
  RecordProperty("crashes", crashes);
}

std::string KindName(const ::testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {"EngineStore", "FileStore", "EventSdkBackgroundSave"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreKillTest, ::testing::Values(0, 1, 2), KindName);

}  // namespace
