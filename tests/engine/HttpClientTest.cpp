/*
 * Runs HttpClient over real sockets, mostly against an httplib server inside the test process.
 * Handlers answer on the server's threads, while the client's callbacks arrive on the test's own
 * thread during Frame, so tests alternate WaitForEvents and Frame until a result appears. Handlers
 * that should stay silent park in LocalServer::Hold, and teardown releases them before the engine
 * and then the server go. Two tests work without the fixture, one to destroy a client with
 * requests pending and one to check certificates, and the last test covers the HTTP text parsers
 * without a network.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/net/HttpText.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "tests/common/EngineTest.h"
#include "tests/common/SelfSignedCertificate.h"
#include "tests/common/TempDir.h"
#include "tests/common/Sockets.h"

namespace {

using namespace std::chrono_literals;
using engine::HttpClient;
using engine::HttpOutcome;
using engine::HttpRequest;
using engine::HttpResponse;

// An in-process server on 127.0.0.1 with a free port. Handlers may park on Hold()
// until the test releases them or the server goes away.
class LocalServer {
 public:
  // Takes ownership of the server, so the TLS test can pass in an SSLServer and use everything
  // else unchanged.
  explicit LocalServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : server_(std::move(server)) {}
  ~LocalServer() { Stop(); }

  httplib::Server& http() { return *server_; }
  void Start() {
    // Binds before the thread starts, so the port is known to Url as soon as Start returns. If
    // binding fails, the assertion leaves Start without a thread, and Stop then has nothing to
    // join.
    port_ = server_->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop() before the accept loop runs is lost and the join would hang.
    while (!server_->is_running()) std::this_thread::sleep_for(1ms);
  }
  void Stop() {
    // Comes first because a parked handler would otherwise hold up the join until its own wait
    // runs out. A second Stop, as from the destructor after TearDown, finds no joinable thread and
    // does nothing more.
    Release();
    if (thread_.joinable()) {
      server_->stop();
      thread_.join();
    }
  }
  std::string Url(const std::string& path, const char* scheme = "http") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Parks the calling handler thread until Release (or 20 s). False once released.
  bool Hold(std::chrono::milliseconds max = 20s) {
    std::unique_lock lock(mutex_);
    // wait_for returns the state of the predicate, so the negation gives true after a full wait
    // and false after a release. With a short limit, as in Hold(10ms), this is a sleep that
    // Release can cut short.
    return !wake_.wait_for(lock, max, [this] { return released_; });
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      // Never goes back to false, so after a release later calls to Hold return at once and
      // WaitFor fails.
      released_ = true;
    }
    wake_.notify_all();
  }
  // Waits for a condition set by another thread, which has to call Notify after changing it. A
  // release ends the wait too but counts as failure, even when pred holds. pred runs with mutex_
  // locked, so it must not call Hold, Release, Notify or WaitFor on the same server.
  template <class Pred>
  bool WaitFor(Pred pred, std::chrono::milliseconds max = 10s) {
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, max, [&] { return released_ || pred(); }) && !released_;
  }
  void Notify() {
    // Taking the lock orders this after a waiter's check, so the wake-up is not lost.
    { std::lock_guard lock(mutex_); }
    wake_.notify_all();
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool released_ = false;
};

using testing_support::FullBacklogListener;
using testing_support::UnusedPort;

// Joins an engine, the client installed in it and a local server. Tests add their routes, call
// Start, and then build requests, since the URLs need the port.
class HttpClientTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    mainThread_ = std::this_thread::get_id();
  }
  void TearDown() override {
    // Parked handlers are let go first. The server stops last, when the client is gone and no
    // longer keeps connections open.
    server_.Release();
    EngineTest::TearDown();  // the client goes with the engine
    server_.Stop();
  }

  // Installs the client on first use, so a test can change settings before that. The pointer does
  // not own the client, which ends with its engine, so it has to be set back to null after
  // RestartEngine.
  HttpClient& Client() {
    if (!client_) client_ = &HttpClient::Install(engine());
    return *client_;
  }

  // Frames until `pred` holds, sleeping on the client's events in between. False when
  // it does not hold within a generous deadline (a hang, not a speed check).
  template <class Pred>
  bool RunUntil(Pred pred, std::chrono::seconds limit = 15s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so one that already holds succeeds without
    // running a frame.
    while (!pred()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Client().WaitForEvents(20ms);
      // Callbacks are delivered here. Waiting for events alone would never make a condition on a
      // response come true.
      Frame();
    }
    return true;
  }

  // Sends `request` and runs frames until it completes.
  HttpResponse Run(HttpRequest request) {
    std::optional<HttpResponse> result;
    // The handle is kept in a variable because dropping it cancels the request. It is declared
    // after result and so destroyed first: if the wait below gives up, no late callback can write
    // to a result that is gone.
    auto handle = Client().Send(std::move(request), [&](const HttpResponse& r) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread_);
      result = r;
    });
    EXPECT_TRUE(RunUntil([&] { return result.has_value(); }));
    // After a timeout a default response goes back, so the caller's checks fail in the normal way
    // instead of reading an empty optional.
    return result.value_or(HttpResponse{});
  }

  // Uses the server's port, so it gives a usable address only after Start.
  HttpRequest Get(const std::string& path) {
    HttpRequest r;
    r.url = server_.Url(path);
    return r;
  }

  LocalServer server_;
  std::thread::id mainThread_;
  HttpClient* client_ = nullptr;
};

TEST_F(HttpClientTest, GetDeliversStatusHeadersAndBodyOnTheMainThreadDuringAFrame) {
  server_.http().Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
    res.set_header("X-Greeting", "hi there");
    res.set_content("hello world", "text/plain");
  });
  server_.Start();

  std::optional<HttpResponse> result;
  int frameOfCallback = -1;
  auto handle = Client().Send(Get("/hello"), [&](const HttpResponse& r) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread_);
    frameOfCallback = engine().time().frameCount;
    result = r;
  });
  EXPECT_TRUE(handle.active());
  // The callback never runs inside Send, and only from the frame loop.
  Client().WaitForEvents(5s);
  // No frame has run since Send, so the result has to be held back even if the whole response has
  // already arrived.
  EXPECT_FALSE(result.has_value());
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
  // Starts at -1, so a positive value shows that the callback ran within a counted frame.
  EXPECT_GT(frameOfCallback, 0);
  EXPECT_FALSE(handle.active());

  EXPECT_EQ(result->outcome, HttpOutcome::Finished);
  EXPECT_TRUE(result->ok());
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->statusMessage, "OK");
  EXPECT_EQ(result->body, "hello world");
  // Header names are matched without regard to case: the server sends X-Greeting, and both
  // spellings used here find it. The null check comes before the pointer is read.
  ASSERT_NE(result->Header("x-greeting"), nullptr);
  EXPECT_EQ(*result->Header("X-GREETING"), "hi there");
  EXPECT_EQ(Client().pendingCount(), 0u);
}

TEST_F(HttpClientTest, PostSendsBodyAndHeaders) {
  server_.http().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    res.status = 201;
    res.set_content(req.method + "|" + req.get_header_value("X-Token") + "|" + req.get_header_value("Content-Type") +
                        "|" + req.body,
                    "text/plain");
  });
  server_.Start();

  HttpRequest r = Get("/echo");
  r.method = engine::HttpMethod::Post;
  // The length is given because of the NUL inside: 7 characters of JSON, the NUL and "tail" make
  // 12 bytes. Code that treated the body as a C string would send just 7.
  r.body = std::string("{\"a\":1}\0tail", 12);
  r.headers = {{"X-Token", "abc 123"}, {"Content-Type", "application/json"}};
  HttpResponse res = Run(r);
  EXPECT_EQ(res.outcome, HttpOutcome::Finished);
  EXPECT_EQ(res.status, 201);
  EXPECT_EQ(res.statusMessage, "Created");
  EXPECT_EQ(res.body, "POST|abc 123|application/json|" + r.body);
}

TEST_F(HttpClientTest, ErrorStatusIsFinishedWithItsReasonPhrase) {
  server_.http().Get("/gone", [](const httplib::Request&, httplib::Response& res) {
    res.status = 503;
    res.set_content("later", "text/plain");
  });
  server_.Start();
  struct Case {
    const char* path;
    int status;
    const char* message;
  };
  // An error status is still a completed exchange, so the outcome is Finished and ok() is what
  // tells it from success. The 404 comes from the server itself, since no route matches.
  for (Case c : {Case{"/nothing-here", 404, "Not Found"}, Case{"/gone", 503, "Service Unavailable"}}) {
    HttpResponse res = Run(Get(c.path));
    EXPECT_EQ(res.outcome, HttpOutcome::Finished) << c.path;
    EXPECT_EQ(res.status, c.status) << c.path;
    EXPECT_EQ(res.statusMessage, c.message) << c.path;
    EXPECT_FALSE(res.ok());
  }
}

TEST_F(HttpClientTest, RefusedConnectionIsAnErrorAndLogged) {
  engine::LogCapture log;
  HttpRequest r;
  r.url = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x";
  HttpResponse res = Run(r);
  EXPECT_EQ(res.outcome, HttpOutcome::Error);
  EXPECT_FALSE(res.error.empty());
  // Exactly one warning is expected, so a failure must not be logged a second time on its way to
  // the callback.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(log.ContainsText("http: " + r.url + ": Error: ")) << "no log line for the failure";
}

TEST_F(HttpClientTest, UnansweredConnectFailsAsConnectionTimedOut) {
  FullBacklogListener listener;
  HttpRequest r;
  r.url = "http://127.0.0.1:" + std::to_string(listener.port()) + "/x";
  // Limits the connect step. The listener neither accepts nor refuses, so without a limit the
  // request would wait on the system's own much longer one.
  r.connectTimeoutSeconds = 0.3;
  HttpResponse res = Run(r);
  EXPECT_EQ(res.outcome, HttpOutcome::ConnectionTimedOut) << res.Describe();
}

TEST_F(HttpClientTest, StalledOrSlowResponsesFailAsTimedOut) {
  // Headers and a few bytes, then nothing.
  server_.http().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(1000, "text/plain", [this](size_t offset, size_t, httplib::DataSink& sink) {
      // The server calls this again with the offset reached so far. At 0 it sends 10 of the
      // promised 1000 bytes, at 10 it parks, and after the release the false return ends the
      // transfer.
      if (offset == 0) return sink.write("abcdefghij", 10);
      server_.Hold();
      return false;
    });
  });
  // Connected, but no answer at all.
  server_.http().Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
    server_.Hold();
    res.set_content("late", "text/plain");
  });
  server_.Start();

  // Both kinds of limit are tried on both routes, so each has to work after some bytes have come
  // as well as before any have.
  HttpRequest stalled = Get("/stall");
  stalled.stallTimeoutSeconds = 0.3;
  HttpRequest overTime = Get("/stall");
  overTime.timeoutSeconds = 0.3;
  HttpRequest silent = Get("/silent");
  silent.timeoutSeconds = 0.3;
  HttpRequest silentStall = Get("/silent");
  silentStall.stallTimeoutSeconds = 0.3;
  // Every round can leave a handler parked on the server until teardown or until its 20 seconds
  // are over, so the next request needs another server thread.
  for (const HttpRequest& r : {stalled, overTime, silent, silentStall}) {
    HttpResponse res = Run(r);
    EXPECT_EQ(res.outcome, HttpOutcome::TimedOut) << r.url << ": " << res.Describe();
  }
}

TEST_F(HttpClientTest, BodyOverTheLimitFailsWithOrWithoutContentLength) {
  const std::string big(5000, 'b');
  server_.http().Get("/length", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(big, "text/plain");
  });
  server_.http().Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [&](size_t offset, httplib::DataSink& sink) {
      // Ten pieces of 500 bytes cover offsets 0 to 4500, and the call at 5000 closes the chunked
      // body. Its size is announced nowhere, so the client has to count as it receives.
      if (offset >= big.size()) {
        sink.done();
        return true;
      }
      return sink.write(big.data() + offset, 500);
    });
  });
  // No length and no chunks: the body ends when the connection closes.
  server_.http().Get("/endless", [](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
      static const std::string filler(4096, 'e');
      // Reports success until the client closes the connection, so this body ends only because the
      // client enforces its limit.
      return sink.write(filler.data(), filler.size());
    });
  });
  server_.Start();

  struct Case {
    const char* path;
    int64_t limit;
    bool fits;
  };
  // The limits 4999 and 5000 around a body of 5000 bytes show that the limit is inclusive: a body
  // of exactly that size passes.
  for (Case c : {Case{"/length", 4999, false}, Case{"/length", 5000, true}, Case{"/chunked", 4999, false},
                 Case{"/chunked", 5000, true}, Case{"/endless", 100000, false}}) {
    HttpRequest r = Get(c.path);
    r.maxBodyBytes = c.limit;
    HttpResponse res = Run(r);
    if (c.fits) {
      EXPECT_EQ(res.outcome, HttpOutcome::Finished) << c.path << " " << res.Describe();
      EXPECT_EQ(res.body, big);
    } else {
      EXPECT_EQ(res.outcome, HttpOutcome::Error) << c.path;
      EXPECT_NE(res.error.find("limit of " + std::to_string(c.limit)), std::string::npos) << res.error;
      // What was received before the limit was hit is not handed over, so a caller cannot mistake
      // a part for the whole.
      EXPECT_TRUE(res.body.empty());
    }
  }
  // A declared length over the limit is refused from the headers, before any body.
  HttpRequest early = Get("/length");
  early.maxBodyBytes = 10;
  EXPECT_NE(Run(early).error.find("of 5000 bytes"), std::string::npos);
}

TEST_F(HttpClientTest, BodyLimitComesFromTheSettings) {
  server_.http().Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(2048, 'x'), "text/plain");
  });
  server_.Start();
  // Set before the first Client() call in this test, which is the one that installs the client.
  engine().settings().Set("http.max_body_bytes", 1024);
  EXPECT_EQ(Client().options().maxBodyBytes, 1024);
  HttpResponse res = Run(Get("/big"));
  EXPECT_EQ(res.outcome, HttpOutcome::Error);
  EXPECT_NE(res.error.find("limit of 1024"), std::string::npos) << res.error;
}

TEST_F(HttpClientTest, RedirectsFollowHttpOnlyAndAreBounded) {
  server_.http().Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    // Each hop counts down by one, so /hop/5 takes five redirects to reach /hop/0, which answers.
    int n = std::stoi(req.matches[1]);
    if (n == 0) return res.set_content("arrived", "text/plain");
    res.set_redirect("/hop/" + std::to_string(n - 1));
  });
  server_.http().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("file:///etc/hostname");
  });
  server_.http().Get("/to-ftp", [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("ftp://127.0.0.1:" + std::to_string(UnusedPort()) + "/x");
  });
  server_.Start();

  // Five redirects are followed. /hop/6 in the loop below needs a sixth and has to fail, which
  // fixes the limit from both sides.
  HttpResponse within = Run(Get("/hop/5"));
  EXPECT_EQ(within.outcome, HttpOutcome::Finished) << within.Describe();
  EXPECT_EQ(within.status, 200);
  EXPECT_EQ(within.body, "arrived");

  // Had the file redirect been followed, the content of a local file would come back as the body,
  // hence the check that it is empty.
  for (const char* path : {"/hop/6", "/to-file", "/to-ftp"}) {
    HttpResponse res = Run(Get(path));
    EXPECT_EQ(res.outcome, HttpOutcome::Error) << path << ": " << res.Describe();
    EXPECT_TRUE(res.body.empty()) << path;
  }

  // The same rule holds for an address given directly, not just for one reached by redirect.
  HttpRequest notHttp;
  notHttp.url = "file:///etc/hostname";
  EXPECT_EQ(Run(notHttp).outcome, HttpOutcome::Error);
}

TEST_F(HttpClientTest, ParallelRequestsPerHostAreCapped) {
  std::atomic<int> active{0}, most{0};
  server_.http().Get("/busy", [&](const httplib::Request&, httplib::Response& res) {
    int now = ++active;
    // Raises most to now without a lock. When the exchange fails, prev is reloaded with the
    // current value, so the loop ends once now is stored or another thread has stored at least as
    // much.
    for (int prev = most; now > prev && !most.compare_exchange_weak(prev, now);) {
    }
    // Wakes a handler that is already lingering, so that it sees the new count without waiting out
    // its 100 ms.
    server_.Notify();
    // Linger until a second request is in (which only a broken cap allows) or briefly.
    server_.WaitFor([&] { return active >= 2; }, 100ms);
    --active;
    res.set_content("ok", "text/plain");
  });
  server_.Start();
  for (int cap : {1, 2}) {
    SCOPED_TRACE(cap);
    RestartEngine();
    // The old client went with the old engine. Without this, Client() would return a dangling
    // pointer and the new setting would have no client to act on.
    client_ = nullptr;
    engine().settings().Set("http.max_host_connections", cap);
    most = 0;
    int done = 0;
    // Keeps all three handles alive until the end, because a dropped handle cancels its request.
    std::vector<engine::HttpRequestHandle> handles;
    for (int i = 0; i < 3; ++i)
      handles.push_back(Client().Send(Get("/busy"), [&](const HttpResponse& r) {
        EXPECT_TRUE(r.ok()) << r.Describe();
        ++done;
      }));
    ASSERT_TRUE(RunUntil([&] { return done == 3; }));
    // Equality checks both directions: more would break the cap, and fewer would mean that with a
    // cap of 2 the requests did not really overlap.
    EXPECT_EQ(most, cap);
  }
}

TEST_F(HttpClientTest, AbortedOrDroppedRequestsNeverCallBack) {
  std::atomic<int> served{0};
  std::atomic<int> clientGone{0};
  server_.http().Get("/drip", [&](const httplib::Request&, httplib::Response& res) {
    ++served;
    // 1 MiB in pieces of 256 bytes is 4096 pieces, which at about 10 ms each take some 40 seconds.
    // The download therefore cannot finish by itself before the test aborts it.
    res.set_content_provider(1 << 20, "text/plain", [&](size_t, size_t, httplib::DataSink& sink) {
      static const std::string piece(256, 'd');
      // Writing fails once the client has closed the connection, which is how the server learns of
      // the abort.
      if (!sink.write(piece.data(), piece.size())) {
        ++clientGone;
        server_.Notify();
        return false;
      }
      server_.Hold(10ms);  // a slow drip, so that the abort comes mid-transfer
      return true;
    });
  });
  server_.Start();

  for (bool drop : {false, true}) {
    int before = clientGone;
    int progressCalls = 0, doneCalls = 0;
    bool aborted = false;
    // Held by pointer so that the progress callback can destroy the handle, which is the second
    // way of cancelling tried here.
    auto handle = std::make_unique<engine::HttpRequestHandle>();
    *handle = Client().Send(
        Get("/drip"),
        [&](int64_t, int64_t) {
          EXPECT_FALSE(aborted);
          ++progressCalls;
          // Either way the request ends from inside its own progress callback, so the client has
          // to cope with losing it in the middle of a delivery.
          if (drop)
            handle.reset();
          else
            handle->Abort();
          aborted = true;
        },
        [&](const HttpResponse&) { ++doneCalls; });
    ASSERT_TRUE(RunUntil([&] { return aborted; }));
    // The transfer is really stopped: the server sees the connection go away.
    EXPECT_TRUE(server_.WaitFor([&] { return clientGone > before; }));
    // Gives a late callback several frames in which to show itself before the counts are checked.
    for (int i = 0; i < 5; ++i) {
      Client().WaitForEvents(20ms);
      Frame();
    }
    EXPECT_EQ(progressCalls, 1);
    EXPECT_EQ(doneCalls, 0);
  }
  EXPECT_EQ(Client().pendingCount(), 0u);
}

TEST_F(HttpClientTest, ProgressRisesAndEndsAtTheTotal) {
  const std::string body(160 * 1024, 'p');
  const size_t piece = 16 * 1024;
  std::atomic<int64_t> seen{0};
  // Each piece waits until the client has shown the previous one, so the readouts
  // cannot all fold into one.
  auto provider = [&](size_t offset, httplib::DataSink& sink) {
    // The piece at offset 16384 is sent once the client has reported 16384 bytes, and so on
    // through ten pieces. If the wait fails, false breaks off the transfer, so a missing report
    // shows up as a failed test and not as a hang.
    if (offset > 0 && !server_.WaitFor([&] { return seen >= int64_t(offset); })) return false;
    // Reached on the chunked route, where nothing but done() marks the end. The wait above has by
    // then made sure that the full size was reported before the response completes.
    if (offset >= body.size()) {
      sink.done();
      return true;
    }
    return sink.write(body.data() + offset, std::min(piece, body.size() - offset));
  };
  server_.http().Get("/sized", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(body.size(), "application/octet-stream",
                             [&](size_t offset, size_t, httplib::DataSink& sink) { return provider(offset, sink); });
  });
  server_.http().Get("/unsized", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", provider);
  });
  server_.Start();

  for (const char* path : {"/sized", "/unsized"}) {
    seen = 0;
    // A chunked response announces no length, so its total is reported as -1 throughout.
    const int64_t expectedTotal = std::string(path) == "/sized" ? int64_t(body.size()) : -1;
    std::vector<std::pair<int64_t, int64_t>> readouts;
    std::optional<HttpResponse> result;
    auto handle = Client().Send(
        Get(path),
        [&](int64_t received, int64_t total) {
          EXPECT_EQ(std::this_thread::get_id(), mainThread_);
          EXPECT_FALSE(result.has_value()) << "progress after completion";
          readouts.emplace_back(received, total);
          // Stored before Notify, so the provider that this wakes already sees the new value.
          seen = received;
          server_.Notify();
        },
        [&](const HttpResponse& r) { result = r; });
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); })) << path;
    EXPECT_EQ(result->body.size(), body.size());
    ASSERT_GE(readouts.size(), 3u) << path;
    // Strictly rising, so the same byte count must not be reported twice.
    for (size_t i = 1; i < readouts.size(); ++i) EXPECT_GT(readouts[i].first, readouts[i - 1].first) << path;
    for (auto& [received, total] : readouts) {
      EXPECT_EQ(total, expectedTotal) << path;
      EXPECT_LE(received, int64_t(body.size()));
    }
    EXPECT_EQ(readouts.back().first, int64_t(body.size())) << path;
  }
}

// A coroutine outlives the call that starts it, so url is taken by value and kept in its frame.
// http, out and done are references, and whoever starts the task has to keep them alive until done
// is set.
engine::Task FetchTwice(HttpClient& http, std::string url, std::vector<HttpResponse>& out, bool& done) {
  HttpRequest r;
  r.url = url + "/one";
  out.push_back(co_await http.Fetch(r));
  // The second request is sent after the first has completed, because co_await holds the coroutine
  // until then. That fixes the order of the results in out.
  r.url = url + "/two";
  out.push_back(co_await http.Fetch(r));
  done = true;
}

TEST_F(HttpClientTest, TaskAwaitsFetch) {
  server_.http().Get(R"(/(one|two))", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("body of " + req.matches[1].str(), "text/plain");
  });
  server_.Start();
  std::vector<HttpResponse> got;
  bool done = false;
  engine().tasks().Start(FetchTwice(Client(), server_.Url(""), got, done), nullptr);
  ASSERT_TRUE(RunUntil([&] { return done; }));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].body, "body of one");
  EXPECT_EQ(got[1].body, "body of two");
}

// Takes the future by value for the same reason: the caller's temporary is gone by the time the
// coroutine resumes.
engine::Task AwaitOne(engine::Future<HttpResponse> future, std::optional<HttpResponse>& out) {
  out = co_await future;
}

TEST_F(HttpClientTest, AbortingAFetchCompletesItAsAborted) {
  server_.http().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
    server_.Hold();
    res.set_content("late", "text/plain");
  });
  server_.Start();
  engine::HttpRequestHandle handle;
  std::optional<HttpResponse> got;
  // This form of Fetch also fills in a handle, which gives the test a way to cancel while the task
  // is waiting.
  engine().tasks().Start(AwaitOne(Client().Fetch(Get("/slow"), handle), got), nullptr);
  Frame();
  EXPECT_TRUE(handle.active());
  EXPECT_FALSE(got.has_value());
  handle.Abort();
  // Unlike a callback given to Send, an aborted fetch still completes. Otherwise the coroutine
  // waiting on it would never resume.
  ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
  EXPECT_EQ(got->outcome, HttpOutcome::Aborted);
}

TEST(HttpClientShutdownTest, PendingFetchCompletesAsAbortedWhenTheClientGoes) {
  // Declared first and so destroyed last. Its destructor releases the handlers that are still
  // parked when the client is already gone.
  LocalServer server;
  server.http().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    server.Hold();
    res.set_content("late", "text/plain");
  });
  server.Start();
  // Made without an engine, so no frame ever runs here and the destructor alone has to settle what
  // is pending.
  auto client = std::make_unique<HttpClient>();
  HttpRequest r;
  r.url = server.Url("/slow");
  engine::Future<HttpResponse> future = client->Fetch(r);
  bool called = false;
  auto handle = client->Send(r, [&](const HttpResponse&) { called = true; });
  client.reset();
  // The future has to be ready straight after the reset, since nothing is left that could complete
  // it later.
  ASSERT_TRUE(future.ready());
  EXPECT_EQ(future.value().outcome, HttpOutcome::Aborted);
  EXPECT_FALSE(called);
  handle.Abort();  // the client is gone: nothing to do, nothing breaks
}

TEST_F(HttpClientTest, MalformedRequestsFailThroughTheCallback) {
  server_.Start();
  HttpRequest badHeader = Get("/x");
  // Sent as it stands, the line break inside the value would start a second header line.
  badHeader.headers = {{"X-Evil", "a\r\nInjected: yes"}};
  HttpRequest badName = Get("/x");
  // A header name may not contain a space. The request after this one has no address at all.
  badName.headers = {{"Bad Name", "v"}};
  HttpRequest empty;
  for (const HttpRequest& r : {badHeader, badName, empty}) {
    bool called = false;
    HttpResponse got;
    auto handle = Client().Send(r, [&](const HttpResponse& res) {
      called = true;
      got = res;
    });
    // These failures may be known at once, yet they too wait for a frame, so a caller is never
    // called back from inside Send.
    EXPECT_FALSE(called);
    ASSERT_TRUE(RunUntil([&] { return called; }));
    EXPECT_EQ(got.outcome, HttpOutcome::Error);
    EXPECT_FALSE(got.error.empty());
  }
}

TEST(HttpClientTlsTest, SelfSignedServerIsRefusedUnlessItsCertificateIsTheCaFile) {
  testing_support::TempDir dir;
  auto cert = dir.path() / "cert.pem", key = dir.path() / "key.pem";
  ASSERT_TRUE(testing_support::WriteSelfSignedCertificate(cert, key));
  LocalServer server(std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str()));
  // An SSLServer that could not load its certificate or key reports itself as not valid.
  ASSERT_TRUE(server.http().is_valid());
  server.http().Get("/secure", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secret", "text/plain");
  });
  server.Start();

  for (bool trusted : {false, true}) {
    // Each round has its own engine and data folder, so the setting of one cannot reach the other.
    // The folder is declared before the engine and therefore outlives it.
    testing_support::TempDir data;
    engine::EngineOptions options;
    options.assetsRoot = SLIMETOY_ASSETS_DIR;
    options.persistentDataPath = data.path();
    engine::Engine e(options);
    // Set before Install creates the client. A self-signed certificate is its own issuer, so
    // naming it as the CA file is enough to complete the chain.
    if (trusted) e.settings().Set("http.ca_file", cert.string());
    HttpClient& http = HttpClient::Install(e);
    std::optional<HttpResponse> got;
    HttpRequest r;
    r.url = server.Url("/secure", "https");
    auto handle = http.Send(r, [&](const HttpResponse& res) { got = res; });
    // The same wait as RunUntil, written out because this test has no fixture.
    auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!got && std::chrono::steady_clock::now() < deadline) {
      http.WaitForEvents(20ms);
      e.Frame(1.0 / 60);
    }
    ASSERT_TRUE(got.has_value());
    if (trusted) {
      EXPECT_EQ(got->outcome, HttpOutcome::Finished) << got->Describe();
      EXPECT_EQ(got->body, "secret");
    } else {
      EXPECT_EQ(got->outcome, HttpOutcome::Error) << got->Describe();
    }
  }
}

TEST(HttpTextTest, StatusLinesAndHeaders) {
  int code = 0;
  std::string reason;
  EXPECT_TRUE(engine::HttpText::ParseStatusLine("HTTP/1.1 404 Not Found\r\n", code, reason));
  EXPECT_EQ(code, 404);
  EXPECT_EQ(reason, "Not Found");
  // The line has no reason phrase, so reason has to be emptied; otherwise "Not Found" from the
  // call before would remain.
  EXPECT_TRUE(engine::HttpText::ParseStatusLine("HTTP/2 200\r\n", code, reason));
  EXPECT_EQ(code, 200);
  EXPECT_EQ(reason, "");
  // The code must have exactly three digits, so both 20 and 2000 are refused.
  for (const char* bad : {"HTTP/1.1 20 OK", "HTTP/1.1 2000 OK", "HTTX/1.1 200 OK", "HTTP/1.1", ""})
    EXPECT_FALSE(engine::HttpText::ParseStatusLine(bad, code, reason)) << bad;

  std::string name, value;
  // Spaces around the value and the line end are not part of it.
  EXPECT_TRUE(engine::HttpText::ParseHeaderLine("Content-Type:  text/plain \r\n", name, value));
  EXPECT_EQ(name, "Content-Type");
  EXPECT_EQ(value, "text/plain");
  EXPECT_FALSE(engine::HttpText::ParseHeaderLine("no colon here", name, value));
  EXPECT_FALSE(engine::HttpText::ParseHeaderLine("Bad Name: x", name, value));

  EXPECT_EQ(engine::HttpText::ParseContentLength(" 1234 "), 1234);
  // Digits alone are accepted, so a sign is refused even in "+5". The last value has twenty digits
  // and is too large for 64 bits, so it has to fail instead of wrapping round.
  for (const char* bad : {"", "-1", "+5", "12a", "99999999999999999999"})
    EXPECT_FALSE(engine::HttpText::ParseContentLength(bad).has_value()) << bad;
}

}  // namespace
