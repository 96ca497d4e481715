/*
 * Lets a test serve bytes over a real socket, build the package of a slime and step the engine
 * until an asynchronous result arrives. A test registers replies with Set, hands Url to the code
 * under test and pumps RunUntil, while the server's own threads read the request, count it and
 * answer. Replies, counters and the two flags are shared between the test thread and those threads
 * under one mutex; a condition variable wakes held bodies. SlimePackage combines Png and Wav into
 * entries that WriteZip stores under a file name.
 */
#pragma once
// Helpers of the downloader tests: a small HTTP server on 127.0.0.1 with canned
// replies (and replies held half-way until released), package files written with
// libzip, and a frame loop that waits for real sockets.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/util/Log.h"
#include "engine/util/Png.h"

namespace downloadtest {

using namespace std::chrono_literals;

// Runs one accepting thread and one thread per connection. They all capture `this`, so the
// destructor has to join every one of them before the members go away.
class LoopbackServer {
 public:
  // An aggregate, so tests write {404, "Not Found", "text"} and leave holdAfter at npos, which
  // Serve clamps to the body size: nothing is held.
  struct Reply {
    int status = 200;
    std::string reason = "OK";
    std::string body;
    // Body bytes sent before the reply waits for Release(); the rest follows then.
    size_t holdAfter = std::string::npos;
  };

  LoopbackServer() {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the kernel pick a free port, which getsockname reads back below, so test
    // processes running side by side do not collide.
    addr.sin_port = 0;
    if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listen_, 16) != 0) {
      ADD_FAILURE() << "cannot listen on 127.0.0.1";
      return;
    }
    socklen_t len = sizeof addr;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because the thread uses listen_ at once. After a failed bind it never starts,
    // which is why the destructor tests joinable().
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }

  ~LoopbackServer() {
    {
      // Both flags are set: released_ ends the wait of a held reply and stopping_ then makes it
      // skip the rest of its body. Changing them under the mutex keeps a waiter from testing the
      // old value and sleeping through the notification.
      std::lock_guard lock(mutex_);
      stopping_ = true;
      released_ = true;
    }
    wake_.notify_all();
    // The acceptor goes first, as it alone appends to connections_; after its join the vector can
    // be walked without the lock. The mutex must be free here, since connection threads still take
    // it.
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : connections_) t.join();
    if (listen_ >= 0) close(listen_);
  }

  void Set(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // A path never requested yields 0, because operator[] inserts a zero counter.
  int Requests(const std::string& path) {
    std::lock_guard lock(mutex_);
    return requests_[path];
  }
  // Lets every held reply (now and later) send the rest of its body.
  void Release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    wake_.notify_all();
  }

 private:
  void AcceptLoop() {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
      }
      pollfd p{listen_, POLLIN, 0};
      // The 20 ms timeout bounds how long a stop request goes unnoticed; a blocking accept() would
      // not see stopping_ change.
      if (poll(&p, 1, 20) <= 0) continue;
      int fd = accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, fd] { Serve(fd); });
    }
  }

  // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection closed
  // by the client into an error return instead of a SIGPIPE that would end the test process.
  static bool SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
      ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      data += n;
      size -= size_t(n);
    }
    return true;
  }

  void Serve(int fd) {
    std::string request;
    char buf[4096];
    // Reads up to the blank line that ends the headers; a request body is not waited for. The size
    // cap and the 5 s poll keep a silent client from holding the thread, and thus the destructor,
    // for good.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) break;
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, size_t(n));
    }
    // For "GET /c.json HTTP/1.1" the spaces are at 3 and 11, giving substr(4, 7) = "/c.json". With
    // no space at all, sp1 + 1 wraps to 0 and the check below yields an empty path.
    size_t sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
    std::string path = sp1 == std::string::npos || sp2 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
    Reply reply{404, "Not Found", "not found\n"};
    {
      // The reply is copied under the lock, so sending needs no lock and a later Set affects only
      // later requests. The count rises before any byte goes out, so a client holding an answer
      // has already been counted.
      std::lock_guard lock(mutex_);
      ++requests_[path];
      if (auto it = replies_.find(path); it != replies_.end()) reply = it->second;
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason +
                       "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                       "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    bool ok = SendAll(fd, head.data(), head.size());
    size_t first = std::min(reply.holdAfter, reply.body.size());
    if (ok) ok = SendAll(fd, reply.body.data(), first);
    if (ok && first < reply.body.size()) {
      std::unique_lock lock(mutex_);
      // Waiting on the flag rather than on the notification alone lets a reply pass straight
      // through when Release() came first.
      wake_.wait(lock, [this] { return released_; });
      bool stop = stopping_;
      lock.unlock();
      if (!stop) SendAll(fd, reply.body.data() + first, reply.body.size() - first);
    }
    shutdown(fd, SHUT_WR);
    close(fd);
  }

  int listen_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::vector<std::thread> connections_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool released_ = false;
  std::map<std::string, Reply> replies_;
  std::map<std::string, int> requests_;
};

// Frames of 1/60 s until `done` holds, waiting briefly for network news between them.
// False when `limit` of wall-clock time passed first.
inline bool RunUntil(engine::Engine& e, const std::function<bool()>& done, std::chrono::seconds limit = 20s) {
  // The limit is real time, while engine time advances by a fixed step per pass. A condition that
  // already holds returns true without running a frame.
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (engine::HttpClient* client = engine::HttpClient::Current())
      client->WaitForEvents(5ms);
    else
      std::this_thread::sleep_for(1ms);
    e.Frame(1.0 / 60.0);
  }
  return true;
}

// A captured line of `level` that contains `text`.
inline bool Logged(const engine::LogCapture& cap, engine::LogLevel level, std::string_view text) {
  for (const engine::LogLine& line : cap.Lines())
    if (line.level == level && line.text.find(text) != std::string::npos) return true;
  return false;
}

struct ZipEntry {
  std::string name;
  std::string data;
};

// Returns void because the ASSERT macros require it; a failure leaves only this function, and the
// calling test goes on.
inline void WriteZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries) {
  int code = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(z, nullptr);
  for (const ZipEntry& e : entries) {
    // The final 0 leaves the buffer with the caller: libzip reads it only in zip_close, so
    // `entries` must stay alive and unchanged until then.
    zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
    ASSERT_GE(zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8), 0) << e.name;
  }
  ASSERT_EQ(zip_close(z), 0);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadBytes(const std::filesystem::path& file) {
  std::string out;
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return out;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

inline std::string Png(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  engine::Image image;
  image.width = width;
  image.height = height;
  // Four bytes per pixel: an 8 x 4 image takes 128.
  image.rgba.resize(size_t(width) * size_t(height) * 4);
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    image.rgba[i] = r;
    image.rgba[i + 1] = g;
    image.rgba[i + 2] = b;
    image.rgba[i + 3] = 255;
  }
  std::string out;
  EXPECT_TRUE(engine::EncodePng(image, out));
  return out;
}

// 16-bit mono PCM, `frames` samples of a ramp; `frames` tells clips apart.
inline std::string Wav(int frames, int rate = 22050) {
  // WAV numbers are little-endian: 22050 (0x5622) is written as 22 56 00 00.
  auto u32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [](std::string& s, uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
  };
  std::string data;
  // The ramp climbs from -10000 to 9900 in steps of 100 and restarts every 200 samples.
  for (int i = 0; i < frames; ++i) u16(data, uint16_t(int16_t((i % 200) * 100 - 10000)));
  std::string w = "RIFF";
  // The RIFF size counts everything after itself: 4 bytes of "WAVE", 24 of the format chunk, 8 of
  // the data header, then the samples. 100 frames give 236.
  u32(w, uint32_t(36 + data.size()));
  w += "WAVEfmt ";
  u32(w, 16);
  u16(w, 1);
  u16(w, 1);
  u32(w, uint32_t(rate));
  u32(w, uint32_t(rate * 2));
  u16(w, 2);
  u16(w, 16);
  w += "data";
  u32(w, uint32_t(data.size()));
  return w + data;
}

// The entries of a slime package: material "<id>.mat" with its texture, and clips
// "<sound>_1.wav" .. "_3" of 100, 200 and 300 frames.
inline std::vector<ZipEntry> SlimePackage(const std::string& id, const std::string& sound) {
  std::vector<ZipEntry> entries;
  // The texture name inside the JSON must match the name of the image entry added next.
  entries.push_back({id + ".mat", R"({"shader": "Slime/Gloss", "color": [1, 0.5, 0.25, 1],
    "textures": {"_MainTex": ")" + id + R"(_main.png"}, "floats": {"_Gloss": 0.6}})"});
  entries.push_back({id + "_main.png", Png(8, 4, 200, 100, 50)});
  for (int i = 1; i <= 3; ++i) entries.push_back({sound + "_" + std::to_string(i) + ".wav", Wav(100 * i)});
  return entries;
}

}  // namespace downloadtest
