// The collector stand-in of the server binary: what it takes, what it refuses and why,
// what it keeps, and its faults.

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "analytics/PavoEventBatchedEventsModel.h"
#include "analytics/PavoEventModel.h"
#include "analytics/PavoEventTrimming.h"
#include "engine/crypto/Crypto.h"
#include "tests/app/ContentServerProcess.h"
#include "tests/common/TempDir.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using namespace PavoEventSystem;

// Sixteen characters, the length of an AES-128 key. The server is started without a key option and
// decrypts with this one.
const std::string kKey = "0123456789abcdef";

// Builds a batch that the collector accepts, through the app's own model, so that names and order
// of the fields are the ones the app sends. The result is ordered_json because the server checks
// that order, and plain json would sort the fields by name.
template <class T>
ordered_json Batch(std::vector<T> events) {
  PavoEventBatchedEventsModel<T> b;
  b.bundle_id = "com.tarvo.slimetoy";
  b.app_name = "slimetoy";
  b.platform = "android";
  b.customer_user_id = "com.tarvo.slimetoy_1704164645678_abcdefgh";
  // The session has to start with the user id, or the server refuses the batch. The id holds
  // milliseconds and the session adds seconds: 1704164645678 and 1704164645 are both
  // 2024-01-02T03:04:05 UTC, matching init_time.
  b.session = b.customer_user_id + "_1704164645";
  b.init_time = "2024-01-02T03:04:05.678Z";
  b.time = "2024-01-02T03:04:06.000Z";
  b.events = std::move(events);
  return ordered_json::parse(b.ToJson());
}

// Sets only a few fields. The model writes the others with their defaults, which is why the cases
// below can erase order_number or retype price.
ordered_json Monetization() {
  PavoMonetizationEventModel m;
  m.event_name = "video_imp";
  m.time = "2024-01-02T03:04:05.900Z";
  m.custom_local_event_id = 1;
  return Batch(std::vector<PavoMonetizationEventModel>{m});
}

// Behavior events have to be trimmed before sending, so the batch goes through the app's trimming.
// Without it the server would refuse the fields left at zero.
ordered_json Behavior() {
  PavoBehaviorEventModel m;
  m.event_name = "tap";
  m.custom_local_event_id = 1;
  return ordered_json::parse(
      *PavoEventTrimming::TrimBehaviorEvents(Batch(std::vector<PavoBehaviorEventModel>{m}).dump()));
}

// Encrypts the text, then encodes it, since raw cipher bytes are not valid JSON text, and wraps it
// as the one field "data". The server undoes these steps in turn, and each can fail with its own
// reason.
std::string Envelope(const std::string& plaintext, const std::string& key = kKey) {
  return json{{"data", engine::crypto::Base64Encode(*engine::crypto::AesEcbEncrypt(key, plaintext))}}.dump();
}

class CollectorServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start({"--port", "0", "--data", (dir.path() / "server").string()})) << server.firstLine;
  }
  // The result is empty when no answer came, so callers check it before they read the status.
  httplib::Result Post(const std::string& route, const std::string& body) {
    auto c = server.Control();
    return c.Post("/collect/v2/" + route, body, "application/json");
  }
  ordered_json Received(const std::string& query = "") {
    return ordered_json::parse(server.Get("/collect/received" + query));
  }

  testing_support::TempDir dir;
  contentserver::ServerProcess server;
};

TEST_F(CollectorServerTest, AGoodBatchIsKeptAndAnsweredOk) {
  ordered_json batch = Monetization();
  auto res = Post("in-app-liquidate", Envelope(batch.dump()));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(json::parse(res->body), json({{"status", 0}, {"msg", "ok"}}));
  res = Post("in-app-behavior", Envelope(Behavior().dump()));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200) << res->body;

  ordered_json got = Received();
  ASSERT_EQ(got["batches"].size(), 2u);
  EXPECT_EQ(got["batches"][0]["route"], "/v2/in-app-liquidate");
  EXPECT_EQ(got["batches"][0]["records"], 1);
  EXPECT_EQ(got["batches"][0]["session"], batch["session"]);
  // Compared as text, so the order of the fields has to survive storing as well as their values.
  EXPECT_EQ(got["batches"][0]["batch"].dump(), batch.dump());
  EXPECT_EQ(Received("?route=/v2/in-app-behavior")["batches"].size(), 1u);
  EXPECT_EQ(Received("?after=1")["batches"].size(), 1u);

  // Kept in the data folder: a new server on it lists the same, and so does --collected.
  server.Stop();
  // The first server has stopped, so the batches this one lists can come only from the shared data
  // folder.
  contentserver::ServerProcess again;
  ASSERT_TRUE(again.Start({"--port", "0", "--data", (dir.path() / "server").string()}));
  EXPECT_EQ(json::parse(again.Get("/collect/received"))["batches"].size(), 2u);
  again.Stop();
  // With --collected the binary prints the kept batches and exits instead of serving, which is why
  // its output can be read to the end.
  std::string command = std::string(SLIMETOY_BINARY_DIR) + "/tools/slimetoy-server --data " +
                        (dir.path() / "server").string() + " --collected";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string printed;
  char buf[4096];
  // Reads until fread returns 0, as the list may be longer than one buffer. The pipe must be
  // drained before pclose, which waits for the process to end.
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) printed.append(buf, n);
  EXPECT_EQ(pclose(p), 0);
  json listed = json::parse(printed, nullptr, false);
  ASSERT_TRUE(listed.is_object()) << printed;
  EXPECT_EQ(listed["batches"].size(), 2u);
}

TEST_F(CollectorServerTest, BadPayloadsAreRefusedWithTheirReason) {
  // Works on its own copy of a good batch, so each row breaks one rule and the answer can name
  // only that one.
  auto with = [](ordered_json b, const std::function<void(ordered_json&)>& change) {
    change(b);
    return b.dump();
  };
  // Moves app_name to the front and keeps the rest in order. The server counts fields from 1, so
  // it finds app_name as field 1 where bundle_id belongs.
  auto reorder = [](ordered_json& b) {
    ordered_json out;
    out["app_name"] = b["app_name"];
    for (auto& [k, v] : b.items())
      if (k != "app_name") out[k] = v;
    b = out;
  };
  // The rows go from the outside in: envelope, encoding, encryption, JSON, batch fields, then
  // single events. Erasing ad_sdk_version moves "events" up into place 18, so the message names
  // both. The in-app-ad row is a good batch sent to the wrong channel.
  struct Case {
    const char* route;
    std::string body;
    const char* reason;
  } cases[] = {
      {"in-app-liquidate", "not json", "one text field \"data\""},
      {"in-app-liquidate", R"({"data": "x", "more": 1})", "one text field \"data\""},
      {"in-app-liquidate", R"({"data": "@@@@"})", "not Base64"},
      {"in-app-liquidate", Envelope(Monetization().dump(), "fedcba9876543210"), "does not decrypt"},
      {"in-app-liquidate", Envelope("{\"bundle_id\": "), "not JSON"},
      {"in-app-liquidate", Envelope("[1]"), "not a JSON object"},
      {"in-app-liquidate", Envelope(with(Monetization(), reorder)), "field 1 is \"app_name\", expected \"bundle_id\""},
      {"in-app-liquidate", Envelope(with(Monetization(), [](ordered_json& b) { b["wifi"] = "yes"; })),
       "\"wifi\" is not a bool"},
      {"in-app-liquidate", Envelope(with(Monetization(), [](ordered_json& b) { b.erase("ad_sdk_version"); })),
       "field 18 is \"events\", expected \"ad_sdk_version\""},
      {"in-app-liquidate", Envelope(with(Monetization(), [](ordered_json& b) { b["events"] = ordered_json::array(); })),
       "events is empty"},
      {"in-app-liquidate", Envelope(with(Monetization(), [](ordered_json& b) { b["platform"] = "Android"; })),
       "not lower-case"},
      {"in-app-liquidate", Envelope(with(Monetization(), [](ordered_json& b) { b["session"] = "someone_1"; })),
       "session"},
      {"in-app-liquidate", Envelope(with(Monetization(), [](ordered_json& b) { b["time"] = "yesterday"; })),
       "not a UTC time"},
      {"in-app-liquidate",
       Envelope(with(Monetization(), [](ordered_json& b) { b["events"][0].erase("order_number"); })),
       "events[0]: field \"order_number\" is missing"},
      {"in-app-liquidate", Envelope(with(Monetization(), [](ordered_json& b) { b["events"][0]["price"] = "0"; })),
       "events[0]: \"price\" is not a number"},
      {"in-app-liquidate",
       Envelope(with(Monetization(), [](ordered_json& b) { b["events"][0]["event_name"] = "scan"; })),
       "not an event of this channel"},
      {"in-app-ad", Envelope(Monetization().dump()), "events[0]: field 5 is \"ad_platform\", expected \"ad_format\""},
      {"in-app-behavior", Envelope(with(Behavior(), [](ordered_json& b) { b["events"][0]["place"] = "home"; })),
       "field \"place\" is unknown or out of order"},
      {"in-app-behavior",
       Envelope(with(Behavior(), [](ordered_json& b) { b["events"][0]["milisecs_in_session"] = 0; })),
       "trimmed before sending"},
      {"in-app-behavior",
       Envelope(with(Behavior(), [](ordered_json& b) { b["events"][0]["custom_local_event_id"] = 0.5; })),
       "is not a 32-bit integer"},
  };
  for (const Case& c : cases) {
    auto res = Post(c.route, c.body);
    ASSERT_TRUE(res) << c.reason;
    EXPECT_EQ(res->status, 400) << c.reason;
    json answer = json::parse(res->body, nullptr, false);
    ASSERT_TRUE(answer.is_object()) << res->body;
    EXPECT_NE(answer["msg"].get<std::string>().find(c.reason), std::string::npos)
        << "wanted \"" << c.reason << "\", got \"" << answer["msg"].get<std::string>() << "\"";
  }
  ordered_json got = Received();
  // Refused batches are not kept, but each request is still listed with its status.
  EXPECT_TRUE(got["batches"].empty());
  EXPECT_EQ(got["requests"].size(), std::size(cases));
  for (const ordered_json& r : got["requests"]) EXPECT_EQ(r["status"], 400);
}

TEST_F(CollectorServerTest, FaultsFailStallOrDropWithoutKeepingTheBatch) {
  const std::string body = Envelope(Monetization().dump());
  struct Case {
    json fault;
    int status;  // 0: the client gets no complete answer
  } cases[] = {
      {{{"mode", "status"}, {"status", 500}}, 500},
      {{{"mode", "truncate"}}, 0},
      {{{"mode", "stall"}, {"seconds", 3}}, 0},
  };
  for (const Case& c : cases) {
    json fault = c.fault;
    // Covers the collecting routes only, so /collect/received still answers while the fault is
    // set.
    fault["path"] = "/collect/v2/";
    server.SetFault(fault);
    auto client = server.Control();
    // Shorter than the 3 s stall, so the client gives up while the server is still holding the
    // answer back.
    client.set_read_timeout(1, 0);
    auto res = client.Post("/collect/v2/in-app-liquidate", body, "application/json");
    if (c.status) {
      ASSERT_TRUE(res) << fault.dump();
      EXPECT_EQ(res->status, c.status);
    } else {
      // A cut answer may show up as no result or as a short body. The complete one,
      // {"status":0,"msg":"ok"}, has more than 10 characters.
      EXPECT_TRUE(!res || res->body.size() < 10) << fault.dump();
    }
    server.ClearFaults();
  }
  ordered_json got = Received();
  EXPECT_TRUE(got["batches"].empty());
  ASSERT_EQ(got["requests"].size(), 3u);
  EXPECT_EQ(got["requests"][0]["detail"], "fault status");
  EXPECT_EQ(got["requests"][1]["detail"], "fault truncate");
  EXPECT_EQ(got["requests"][2]["detail"], "fault stall");
  // A slow collector still takes the batch.
  server.SetFault({{"path", "/collect/v2/"}, {"mode", "slow"}, {"delay_ms", 200}});
  auto res = Post("in-app-liquidate", body);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  // Exactly one: the slow request was kept, and the three faulted ones before it left nothing
  // behind.
  EXPECT_EQ(Received()["batches"].size(), 1u);
}

}  // namespace
