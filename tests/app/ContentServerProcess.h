#pragma once
// slimetoy-server as a child process on 127.0.0.1, for tests that download from it or
// talk to its backend. Start() reads the port from the server's first line; the rest of
// its output is collected by a reader thread. Without a "--data" argument the server
// keeps its backend files in a fresh folder of its own. The destructor kills a server
// still running.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tests/common/TempDir.h"

extern char** environ;

namespace contentserver {

class ServerProcess {
 public:
  ServerProcess() = default;
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) close(fd_);
  }

  // Starts the server with `args` (add "--port", "0" for a free port). False (with
  // `firstLine` holding what came instead) when it did not report a port in time; when
  // it exited instead, `exitCode` is its exit code.
  bool Start(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string binary = SLIMETOY_BINARY_DIR "/tools/slimetoy-server";
    if (std::find(args.begin(), args.end(), "--data") == args.end())
      args.insert(args.end(), {"--data", (data_.path() / "server").string()});
    args.insert(args.begin(), binary);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    fd_ = fds[0];
    if (rc != 0) {
      pid_ = -1;
      return false;
    }
    bool outputEnded = false;
    firstLine = ReadLine(std::chrono::seconds(15), outputEnded);
    std::smatch m;
    static const std::regex re(R"(^listening on 127\.0\.0\.1:(\d+)$)");
    if (!std::regex_match(firstLine, m, re)) {
      // A server that closed its output is on its way out: its own exit code tells why.
      if (outputEnded)
        Wait();
      else
        Stop(SIGKILL);
      return false;
    }
    port = std::stoi(m[1]);
    tls = std::find(args.begin(), args.end(), "--tls") != args.end();
    reader_ = std::thread([this] { Drain(); });
    return true;
  }

  // Sends `sig` and waits for the exit; the exit code, or -1 when killed by a signal.
  int Stop(int sig = SIGTERM) {
    if (pid_ <= 0) return exitCode;
    kill(pid_, sig);
    return Wait();
  }

  // https when started with --tls (the control routes below then do not answer).
  std::string Origin() const { return (tls ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(port); }
  std::string Url(const std::string& path) const { return Origin() + path; }

  // The control routes, over a client of their own (which also speaks DELETE).
  httplib::Client Control() const {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(10, 0);
    return c;
  }
  void SetFault(const nlohmann::json& fault) {
    auto res = Control().Post("/control/faults", fault.dump(), "application/json");
    ASSERT_TRUE(res) << "no answer from the control route";
    ASSERT_EQ(res->status, 200) << res->body;
  }
  void ClearFaults() {
    auto res = Control().Delete("/control/faults");
    ASSERT_TRUE(res && res->status == 200);
  }
  // Requests the server answered for `path` so far.
  int64_t Requests(const std::string& path) {
    auto res = Control().Get("/control/requests");
    if (!res || res->status != 200) {
      ADD_FAILURE() << "no answer from the control route";
      return -1;
    }
    nlohmann::json counts = nlohmann::json::parse(res->body, nullptr, false);
    return counts.is_object() && counts.contains(path) ? counts[path].get<int64_t>() : 0;
  }
  // A plain GET past the app's client (faults apply).
  std::string Get(const std::string& path) {
    auto res = Control().Get(path);
    return res && res->status == 200 ? res->body : std::string();
  }

  // What the server printed after its first line (one line per request).
  std::string Output() {
    std::lock_guard lock(mutex_);
    return output_;
  }

  int port = 0;
  bool tls = false;
  int exitCode = -1;
  std::string firstLine;

 private:
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (reader_.joinable()) reader_.join();
    return exitCode;
  }

  // `ended` is set when the output closed before a whole line came.
  std::string ReadLine(std::chrono::milliseconds limit, bool& ended) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c;
      if (read(fd_, &c, 1) != 1) {
        ended = true;
        break;
      }
      if (c == '\n') break;
      line += c;
    }
    return line;
  }

  void Drain() {
    char buf[4096];
    for (;;) {
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) return;
      std::lock_guard lock(mutex_);
      output_.append(buf, size_t(n));
    }
  }

  testing_support::TempDir data_{"slimetoy-server-test"};
  pid_t pid_ = -1;
  int fd_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::string output_;
};

}  // namespace contentserver
