// Launch time of the real app against the real stand-in server over loopback, in the
// headless run at wall-clock pace: from the moment the process is started to the home
// page being shown ("home_shown" in the dump's launch signals, on the wall clock).
// The launch rules impose fixed waits on that time: a later launch waits 0.5 s after
// the login, every launch plays the intro video (its length as the player reports it)
// and waits 1 s after it. `overhead_s` is the time to the home page minus those waits;
// `ratio_vs_rules` is the time to the home page over the waits alone. The first
// launch waits for the login and the attribution report instead of the 0.5 s.
// `start_s`, `login_s` and `attribution_s` tell where the overhead goes: the first
// frame (setup done), the login's reply and the attribution report, each from the
// process start.
//
//   build/bench/slimetoy_bench_launch [--benchmark_repetitions=N]

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

fs::path MakeTempDir(const char* prefix) {
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

pid_t Spawn(std::vector<std::string> args, int outFd) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDERR_FILENO);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The stand-in server on a free port, for the whole run.
class Server {
 public:
  bool Start() {
    data_ = MakeTempDir("slimetoy-bench-server");
    int fds[2];
    if (data_.empty() || pipe(fds) != 0) return false;
    pid_ = Spawn({SLIMETOY_BINARY_DIR "/tools/slimetoy-server", "--port", "0", "--data", data_.string()}, fds[1]);
    close(fds[1]);
    fd_ = fds[0];
    std::string line;
    for (int waited = 0; pid_ > 0 && waited < 150;) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) {
        ++waited;
        continue;
      }
      char c;
      if (read(fd_, &c, 1) != 1) break;
      if (c == '\n') break;
      line += c;
    }
    std::smatch m;
    static const std::regex re(R"(^listening on 127\.0\.0\.1:(\d+)$)");
    if (!std::regex_match(line, m, re)) return false;
    origin_ = "http://127.0.0.1:" + m[1].str();
    // Its request lines are not read: the server must not block on a full pipe.
    fcntl(fd_, F_SETFL, O_NONBLOCK);
    return true;
  }
  ~Server() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
    std::error_code ec;
    if (!data_.empty()) fs::remove_all(data_, ec);
  }
  const std::string& origin() const { return origin_; }
  // Drops what the server printed so far.
  void Drain() {
    char buf[4096];
    while (fd_ >= 0 && read(fd_, buf, sizeof buf) > 0) {
    }
  }

 private:
  fs::path data_;
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string origin_;
};

Server& TheServer() {
  static Server server;
  static bool started = server.Start();
  if (!started) std::fprintf(stderr, "slimetoy_bench_launch: the stand-in server did not start\n");
  return server;
}

struct Launch {
  bool ok = false;
  double toHome = 0, fixed = 0, start = 0, login = 0, attribution = 0;
};

// One launch on `data`; fills the times from the process start.
Launch RunApp(const fs::path& data, const fs::path& work, bool laterLaunch) {
  Launch out;
  const fs::path script = work / "script.json", dump = work / "dump.json";
  std::ofstream(script) << R"([{"waitFor": {"view": "MainUI", "timeout": 60}}])";
  fs::remove(dump);
  int null = open("/dev/null", O_WRONLY);
  const int64_t t0 = NowMs();
  pid_t pid = Spawn({SLIMETOY_BINARY_DIR "/app/slimetoy", "--headless", "--realtime", "--data-dir", data.string(),
                     "--server", TheServer().origin(), "--script", script.string(), "--dump", dump.string()},
                    null);
  close(null);
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return out;
  TheServer().Drain();
  std::ifstream in(dump);
  json d = json::parse(in, nullptr, false);
  if (!d.is_object()) return out;
  auto find = [&](const char* name) -> const json* {
    for (const json& s : d["setup"]["signals"])
      if (s["name"] == name) return &s;
    return nullptr;
  };
  const json *home = find("home_shown"), *intro = find("intro_finished"), *setup = find("setup_done"),
             *login = find("login_success"), *attribution = find("attribution_reported");
  if (!home || !intro || !setup || !login) return out;
  const double clip = std::stod(intro->value("detail", std::string("0")));
  out.toHome = double(home->value("unixMs", int64_t(0)) - t0) / 1000.0;
  out.fixed = (laterLaunch ? 0.5 : 0.0) + clip + 1.0;
  out.start = double(setup->value("unixMs", int64_t(0)) - t0) / 1000.0;
  out.login = double(login->value("unixMs", int64_t(0)) - t0) / 1000.0;
  out.attribution = attribution ? double(attribution->value("unixMs", int64_t(0)) - t0) / 1000.0 : -1;
  out.ok = true;
  return out;
}

void Report(benchmark::State& state, const std::vector<Launch>& runs) {
  Launch sum;
  for (const Launch& l : runs) {
    sum.toHome += l.toHome;
    sum.fixed += l.fixed;
    sum.start += l.start;
    sum.login += l.login;
    sum.attribution += l.attribution;
  }
  const double n = double(runs.size());
  state.counters["to_home_s"] = sum.toHome / n;
  state.counters["fixed_waits_s"] = sum.fixed / n;
  state.counters["overhead_s"] = (sum.toHome - sum.fixed) / n;
  state.counters["ratio_vs_rules"] = sum.toHome / sum.fixed;
  state.counters["start_s"] = sum.start / n;
  state.counters["login_s"] = sum.login / n;
  state.counters["attribution_s"] = sum.attribution / n;
}

// A first launch: a fresh data folder each time.
void BM_FirstLaunch(benchmark::State& state) {
  if (TheServer().origin().empty()) return state.SkipWithError("no stand-in server");
  const fs::path work = MakeTempDir("slimetoy-bench-launch");
  std::vector<Launch> runs;
  int i = 0;
  for (auto _ : state) {
    Launch l = RunApp(work / ("data" + std::to_string(i++)), work, false);
    if (!l.ok) return state.SkipWithError("the app did not reach its home page");
    state.SetIterationTime(l.toHome);
    runs.push_back(l);
  }
  Report(state, runs);
  std::error_code ec;
  fs::remove_all(work, ec);
}

// A later launch: the same data folder, after one first launch that is not measured.
void BM_LaterLaunch(benchmark::State& state) {
  if (TheServer().origin().empty()) return state.SkipWithError("no stand-in server");
  const fs::path work = MakeTempDir("slimetoy-bench-launch");
  const fs::path data = work / "data";
  if (!RunApp(data, work, false).ok) return state.SkipWithError("the first launch did not reach its home page");
  std::vector<Launch> runs;
  for (auto _ : state) {
    Launch l = RunApp(data, work, true);
    if (!l.ok) return state.SkipWithError("the app did not reach its home page");
    state.SetIterationTime(l.toHome);
    runs.push_back(l);
  }
  Report(state, runs);
  std::error_code ec;
  fs::remove_all(work, ec);
}

BENCHMARK(BM_FirstLaunch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LaterLaunch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
