// The collector transport over 127.0.0.1: the payload key and ciphertext against
// vectors of the openssl command line, request ids, outcomes and their failure texts,
// the per-server limit, and the channel senders' wire form.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "analytics/PavoEventApiModels.h"
#include "analytics/PavoEventApiOperation.h"
#include "analytics/PavoEventBatchedEventsModel.h"
#include "analytics/PavoEventModel.h"
#include "analytics/PavoEventNetworkManager.h"
#include "analytics/PavoEventsChannelSender.h"
#include "analytics/SimpleEncryption.h"
#include "engine/crypto/Crypto.h"
#include "engine/net/HttpClient.h"
#include "engine/util/Settings.h"
#include "tests/analytics/PavoEventTestSupport.h"

namespace {

using namespace PavoEventSystem;
using namespace std::chrono_literals;
using nlohmann::json;

// A collector on a free loopback port; a handler may park until Release().
class Collector {
 public:
  Collector() {
    // One request per connection: stopping then waits for no idle keep-alive.
    server.set_keep_alive_max_count(1);
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~Collector() {
    Release();
    server.stop();
    thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  void Hold() {
    std::unique_lock lock(mutex);
    ++parked;
    maxParked = std::max(maxParked, parked);
    wake.wait_for(lock, 20s, [this] { return released; });
    --parked;
  }
  void Release() {
    {
      std::lock_guard lock(mutex);
      released = true;
    }
    wake.notify_all();
  }
  int Parked() {
    std::lock_guard lock(mutex);
    return parked;
  }

  httplib::Server server;
  int port = 0;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake;
  bool released = false;
  int parked = 0;
  int maxParked = 0;
};

class PavoEventTransportTest : public pavotest::PavoEventTest {
 protected:
  void SetUp() override {
    PavoEventTest::SetUp();
    client = &engine::HttpClient::Install(engine());
  }
  template <class Pred>
  bool RunUntil(Pred done) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      client->WaitForEvents(5ms);
      engine().Frame(1.0 / 64);
    }
    return true;
  }
  struct Outcome {
    bool done = false;
    bool ok = false;
    ErrorState state = ErrorState::Unknown;
    int code = -1;
    std::string text;
  };
  std::string Post(const std::string& url, Outcome& o, const std::string& body = "{}") {
    return PavoEventNetworkManager::Instance().Post(
        url, body,
        [&o](const std::string& r) {
          o = {true, true, ErrorState::Unknown, 0, r};
        },
        [&o](ErrorState s, int code, const std::string& m) {
          o = {true, false, s, code, m};
        });
  }

  engine::HttpClient* client = nullptr;
};

TEST_F(PavoEventTransportTest, EncryptionMatchesTheOpensslCommandLine) {
  // printf '%s' TEXT | openssl enc -aes-128-ecb -K $(printf KEY | xxd -p) | base64 -w0
  const std::string batch = R"({"bundle_id":"com.tarvo.slimetoy","events":[{"event_name":"launch"}]})";
  EXPECT_EQ(engine().settings().GetString("collector.key"), "0123456789abcdef");
  EXPECT_EQ(
      SimpleEncryption::EncryptString(batch),
      "kJN68s1y1k8VKcNCOnQABL4Ze1XFUpMnAcBxBwxRU2llsQ7wdJvOGJaRdBYIZ6zO3ZZ0QVqaNP8d4HLWdVMJj5LkKR9Tm8I1YVE69pq9Dbg=");

  SimpleEncryption::ResetForTesting();
  engine().settings().Set("collector.key", "Slime-Key-16byte");
  EXPECT_EQ(SimpleEncryption::EncryptString("slime"), "QwtlF4aRq8Y0N5afKR5yYA==");

  for (const char* bad : {"short", "0123456789abcdefX", "0123456789abcde\xc3\xa9"}) {
    SimpleEncryption::ResetForTesting();
    engine().settings().Set("collector.key", bad);
    EXPECT_FALSE(SimpleEncryption::EncryptString("slime")) << bad;
  }
}

TEST_F(PavoEventTransportTest, OperationsPostToTheirRoutesUnderTheCollectorHost) {
  engine().settings().Set("collector.host", "http://127.0.0.1:9/collect/");
  engine().settings().Set("collector.debug_host", "http://127.0.0.1:9/collect/");
  EXPECT_EQ(PavoMonetizationEventOperation().Uri(), "http://127.0.0.1:9/collect/v2/in-app-liquidate");
  EXPECT_EQ(PavoBehaviorEventOperation().Uri(), "http://127.0.0.1:9/collect/v2/in-app-behavior");
  EXPECT_EQ(PavoAdSDKInternalEventOperation().ToString(), "[POST]:http://127.0.0.1:9/collect/v2/in-app-ad");
}

TEST_F(PavoEventTransportTest, RequestIdsComeFromTheMillisecondAndNeverDisplaceEachOther) {
  Collector c;
  std::atomic<int> seen{0};
  c.server.Post("/x", [&](const httplib::Request& req, httplib::Response& res) {
    ++seen;
    res.set_content(req.body, "application/json");
  });
  Outcome a, b, later;
  std::string idA = Post(c.Url("/x"), a, "{\"n\":1}");
  std::string idB = Post(c.Url("/x"), b, "{\"n\":2}");
  EXPECT_EQ(idA, "postid_2024-01-02T03:04:05.678Z");
  EXPECT_EQ(idB, "postid_2024-01-02T03:04:05.678Z_2");
  EXPECT_TRUE(PavoEventNetworkManager::Instance().IsRegistered(idA));
  ASSERT_TRUE(RunUntil([&] { return a.done && b.done; }));
  EXPECT_TRUE(a.ok);
  EXPECT_TRUE(b.ok);
  EXPECT_EQ(a.text, "{\"n\":1}");
  EXPECT_EQ(b.text, "{\"n\":2}");
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(PavoEventNetworkManager::Instance().registeredCount(), 0u);
  // Answered ids are free again: the next millisecond's first request has the plain id.
  std::string idLater = Post(c.Url("/x"), later);
  EXPECT_EQ(idLater.find("postid_2024-01-02T03:04:05."), 0u);
  EXPECT_EQ(idLater.size(), idA.size());
  ASSERT_TRUE(RunUntil([&] { return later.done; }));
}

TEST_F(PavoEventTransportTest, OutcomesAndTheirFailureTexts) {
  Collector c;
  c.server.Post("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
    res.status = std::stoi(req.matches[1]);
    if (res.status != 204 && res.status != 304) res.set_content("body-" + std::string(req.matches[1]), "text/plain");
  });
  c.server.Post("/hold", [&](const httplib::Request&, httplib::Response& res) { c.Hold(); });
  struct Case {
    int status;
    bool ok;
    const char* text;
  } cases[] = {
      {200, true, "body-200"},
      {204, true, ""},
      {201, true, "body-201"},
      {299, true, "body-299"},
      {304, true, ""},
      {301, false, "Moved Permanently:body-301"},
      {404, false, "Not Found:body-404"},
      {503, false, "Service Unavailable:body-503"},
  };
  for (const Case& k : cases) {
    Outcome o;
    Post(c.Url("/status/" + std::to_string(k.status)), o);
    ASSERT_TRUE(RunUntil([&] { return o.done; })) << k.status;
    EXPECT_EQ(o.ok, k.ok) << k.status;
    if (!k.ok) {
      EXPECT_EQ(o.state, ErrorState::Error) << k.status;
      EXPECT_EQ(o.code, k.status);
      EXPECT_EQ(o.text, k.text);
    } else if (k.status != 204 && k.status != 304) {
      EXPECT_EQ(o.text, k.text);
    }
    Advance(0.01);  // a new millisecond for the next id
  }

  // Nobody listening: an error without a status code.
  Collector gone;
  std::string deadUrl = gone.Url("/x");
  gone.server.stop();
  Outcome refused;
  Post(deadUrl, refused);
  ASSERT_TRUE(RunUntil([&] { return refused.done; }));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.state, ErrorState::Error);
  EXPECT_EQ(refused.code, 0);
  EXPECT_FALSE(refused.text.empty());

  // Aborted: the failure comes on a later frame, never inside the call.
  Outcome aborted;
  std::string id = Post(c.Url("/hold"), aborted);
  PavoEventNetworkManager::Instance().AbortRequest(id);
  EXPECT_FALSE(aborted.done);
  ASSERT_TRUE(RunUntil([&] { return aborted.done; }));
  EXPECT_EQ(aborted.state, ErrorState::Aborted);
  EXPECT_EQ(aborted.code, 0);
  EXPECT_EQ(aborted.text, "Request Aborted!");
}

TEST_F(PavoEventTransportTest, AtMostFiveRequestsRunPerServerTheRestWaitInOrder) {
  Collector c;
  std::mutex orderMutex;
  std::vector<int> order;
  c.server.Post("/slow", [&](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(orderMutex);
      order.push_back(std::stoi(req.body));
    }
    c.Hold();
    res.set_content("{}", "application/json");
  });
  std::vector<Outcome> outcomes(8);
  for (int i = 0; i < 8; ++i) {
    Post(c.Url("/slow"), outcomes[size_t(i)], std::to_string(i));
    Advance(1.0 / 64);
  }
  std::string server = PavoEventNetworkManager::ServerOf(c.Url("/slow"));
  EXPECT_EQ(server, "http://127.0.0.1:" + std::to_string(c.port));
  EXPECT_EQ(PavoEventNetworkManager::Instance().RunningFor(server), 5);
  ASSERT_TRUE(RunUntil([&] { return c.Parked() == 5; }));
  for (int i = 0; i < 20; ++i) {
    client->WaitForEvents(5ms);
    engine().Frame(1.0 / 64);
  }
  EXPECT_EQ(c.Parked(), 5);
  c.Release();
  ASSERT_TRUE(RunUntil([&] {
    for (auto& o : outcomes)
      if (!o.done) return false;
    return true;
  }));
  for (auto& o : outcomes) EXPECT_TRUE(o.ok);
  EXPECT_EQ(c.maxParked, 5);
  // The waiting ones went only after the first five (they then run side by side).
  ASSERT_EQ(order.size(), 8u);
  std::vector<int> firstFive(order.begin(), order.begin() + 5);
  std::sort(firstFive.begin(), firstFive.end());
  EXPECT_EQ(firstFive, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(PavoEventTransportTest, HeaderSetIsSentAndCanBeReplaced) {
  Collector c;
  std::string contentType, custom;
  c.server.Post("/h", [&](const httplib::Request& req, httplib::Response& res) {
    contentType = req.get_header_value("Content-Type");
    custom = req.get_header_value("X-Channel");
  });
  Outcome first, second;
  Post(c.Url("/h"), first);
  ASSERT_TRUE(RunUntil([&] { return first.done; }));
  EXPECT_EQ(contentType, "application/json");
  PavoEventNetworkManager::Instance().ConfigHTTPHeader(std::nullopt);
  EXPECT_EQ(PavoEventNetworkManager::Instance().headers().size(), 1u);
  PavoEventNetworkManager::Instance().ConfigHTTPHeader(
      std::map<std::string, std::string>{{"Content-Type", "application/json"}, {"X-Channel", "behavior"}});
  Post(c.Url("/h"), second);
  ASSERT_TRUE(RunUntil([&] { return second.done; }));
  EXPECT_EQ(custom, "behavior");
}

TEST_F(PavoEventTransportTest, SendersPostTheEncryptedBatchBehaviorTrimmed) {
  Collector c;
  std::mutex plainMutex;  // the channels' requests are answered side by side
  std::map<std::string, std::string> plainByRoute;
  auto plain = [&](const std::string& route) {
    std::lock_guard lock(plainMutex);
    return plainByRoute.count(route) ? plainByRoute[route] : std::string();
  };
  std::atomic<bool> fail{false};
  c.server.Post("/collect/v2/(.*)", [&](const httplib::Request& req, httplib::Response& res) {
    json body = json::parse(req.body);
    auto bytes = engine::crypto::Base64Decode(body["data"].get<std::string>());
    auto text = engine::crypto::AesEcbDecrypt("0123456789abcdef", bytes.value_or(""));
    {
      std::lock_guard lock(plainMutex);
      plainByRoute[req.matches[1]] = text.value_or("<undecryptable>");
    }
    res.status = fail ? 503 : 200;
    res.set_content(fail ? "down" : "not the expected json", "text/plain");
  });
  engine().settings().Set("collector.host", c.Url("/collect/"));
  engine().settings().Set("collector.debug_host", c.Url("/collect/"));

  PavoEventBatchedEventsModel<PavoBehaviorEventModel> behavior;
  behavior.wifi = false;
  PavoBehaviorEventModel r;
  r.event_name = "tap";
  r.custom_local_event_id = 1;
  behavior.events.push_back(r);
  PavoEventBatchedEventsModel<PavoMonetizationEventModel> monetization;
  PavoMonetizationEventModel m;
  m.event_name = "launch";
  monetization.events.push_back(m);

  std::optional<bool> behaviorDone, monetizationDone, emptyDone;
  PavoBehaviorEventsSender().SendEventsData(behavior.ToJson(), [&](bool ok) { behaviorDone = ok; });
  PavoMonetizationEventsSender().SendEventsData(monetization.ToJson(), [&](bool ok) { monetizationDone = ok; });
  PavoAdSDKInternalEventsSender().SendEventsData("", [&](bool ok) { emptyDone = ok; });
  EXPECT_FALSE(emptyDone);  // never inside the call
  ASSERT_TRUE(RunUntil([&] { return behaviorDone && monetizationDone && emptyDone; }));
  EXPECT_TRUE(*behaviorDone);  // a reply that is not JSON still means the batch arrived
  EXPECT_TRUE(*monetizationDone);
  EXPECT_TRUE(*emptyDone);
  EXPECT_EQ(plain("in-app-ad"), "");

  json sentBehavior = json::parse(plain("in-app-behavior"));
  EXPECT_EQ(sentBehavior["wifi"], false);
  EXPECT_EQ(sentBehavior["events"][0], json({{"event_name", "tap"}, {"custom_local_event_id", 1}}));
  EXPECT_EQ(plain("in-app-liquidate"), monetization.ToJson());

  // Records trimmed already go as they are.
  PavoBehaviorEventsSender behaviorSender;
  EXPECT_TRUE(behaviorSender.TrimsRecords());
  EXPECT_FALSE(PavoMonetizationEventsSender().TrimsRecords());
  std::string written;
  behavior.WriteJson(written, true);
  std::optional<bool> trimmedDone;
  Advance(0.01);
  behaviorSender.SendTrimmedEventsData(written, [&](bool ok) { trimmedDone = ok; });
  ASSERT_TRUE(RunUntil([&] { return trimmedDone.has_value(); }));
  EXPECT_EQ(plain("in-app-behavior"), written);
  EXPECT_EQ(json::parse(written), sentBehavior);

  fail = true;
  std::optional<bool> failed;
  Advance(0.01);
  PavoMonetizationEventsSender().SendEventsData(monetization.ToJson(), [&](bool ok) { failed = ok; });
  ASSERT_TRUE(RunUntil([&] { return failed.has_value(); }));
  EXPECT_FALSE(*failed);
}

TEST(PavoEventInputTest, BodyIsTheSameWhetherWrittenInPlaceOrCopied) {
  for (std::string data : {std::string("QUJD+/=="), std::string("needs \"escaping\"\n"), std::string()}) {
    PavoEventInput in;
    in.data.reserve(data.size() + 64);
    in.data = data;
    std::string copied = in.ToJson();
    std::string moved = std::move(in).ToJson();
    EXPECT_EQ(moved, copied) << data;
    EXPECT_EQ(json::parse(moved)["data"], data);
  }
}

TEST(PavoEventReplyTest, CollectorReplyReaderTakesStatusAndMessage) {
  struct Case {
    const char* text;
    bool read;
    int64_t status;
    const char* msg;
  } cases[] = {
      {R"({"status": 0, "msg": "ok"})", true, 0, "ok"},
      {R"({"status": 3})", true, 3, ""},
      {R"({"status": "0", "msg": 5, "extra": [1]})", true, 0, ""},
      {R"({"status": 18446744073709551615})", true, INT64_MAX, ""},
      {"[]", false, 0, ""},
      {"ok", false, 0, ""},
      {"", false, 0, ""},
      {R"({"a": [[[[[[[[[[1]]]]]]]]]]})", false, 0, ""},
  };
  for (const Case& c : cases) {
    auto out = PavoEventOutput::FromJson(c.text);
    EXPECT_EQ(bool(out), c.read) << c.text;
    if (!out) continue;
    EXPECT_EQ(out->status, c.status) << c.text;
    EXPECT_EQ(out->msg, c.msg) << c.text;
  }
  EXPECT_FALSE(PavoEventOutput::FromJson(std::string(PavoEventOutput::kMaxReplyBytes + 1, ' ')));
}

}  // namespace
