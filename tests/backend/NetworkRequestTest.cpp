// The request layer over 127.0.0.1: signatures, tags, methods, headers, the mapping of
// every outcome to a NetworkError, the per-server limit, aborts and the log lines.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "backend/AESCrytography.h"
#include "backend/NetworkExtensions.h"
#include "backend/OrvaClientRequest.h"
#include "engine/crypto/Crypto.h"
#include "engine/util/JsonParse.h"
#include "engine/util/Log.h"
#include "tests/backend/BackendTestSupport.h"
#include "tests/common/Sockets.h"

namespace {

using namespace std::chrono_literals;
using backendtest::BackendTest;
using backendtest::RecordingServer;
using nlohmann::json;
using OrvaNetwork::ErrorState;
using OrvaNetwork::NetworkError;
using OrvaNetwork::NetworkExtensions;
using OrvaNetwork::NetworkManager;
using OrvaNetwork::OrvaClientRequestBase;
using ::testing::HasSubstr;

// The query in the route is there on purpose: a POST must drop it for the signature, while a GET
// must keep it.
class EchoOperation : public OrvaNetwork::OrvaAPIOperation {
 public:
  EchoOperation() {
    route = "/echo/1?keep=yes";
    method = "POST";
  }
};

// Only the word is declared here; Serialize adds the client name, client version and timestamp to
// the body.
class EchoInput : public OrvaNetwork::OrvaAPIRecordInput<EchoInput> {
 public:
  std::string word = "squish";
  // Self is a template parameter so that one field list can serve both const and mutable objects.
  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("word", self.word);
  }
};

// Fields missing from a reply are accepted, as in the replies that leave out echoed or count, but
// a value of the wrong type fails the whole reply.
class EchoOutput : public OrvaNetwork::OrvaAPIRecordOutput<EchoOutput> {
 public:
  std::string echoed;
  int count = 0;
  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("echoed", self.echoed);
    field("count", self.count);
  }
};

using EchoRequest = OrvaNetwork::OrvaClientRequest<EchoOperation, EchoInput, EchoOutput>;

// Holds what the callbacks delivered. Both members stay empty until the request completes, which
// is how the tests tell a pending request from a finished one.
struct Outcome {
  std::optional<EchoOutput> output;
  std::optional<NetworkError> error;
  bool done() const { return output || error; }
};

// Points the backend at a recording server on this machine, so each test can choose the reply and
// inspect what arrived. Requests complete while frames run, so a test has to keep pumping frames,
// through Run, RunUntil or Frame, before it reads an Outcome.
class NetworkRequestTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    UseBackend(server_.Origin());
  }

  // Sends an echo request with `method`; the outcome fills in when it completes.
  std::string Send(Outcome& out, const std::string& method = "POST") {
    // The request object is gone when Send returns, while the call is still under way. The
    // callbacks hold a reference to the Outcome, so that one must stay alive and in place until it
    // is filled.
    EchoRequest request;
    request.API->operation.method = method;
    return request.Request([&out](const EchoOutput& o) { out.output = o; },
                           [&out](const NetworkError& e) { out.error = e; });
  }
  // Sends one request and waits for its result, which makes consecutive calls strictly sequential.
  Outcome Run(const std::string& method = "POST") {
    Outcome out;
    Send(out, method);
    EXPECT_TRUE(RunUntil([&] { return out.done(); }));
    return out;
  }

  RecordingServer server_;
};

TEST(NetworkSignatureTest, DigestsAndSignaturesMatchCommandLineVectors) {
  // printf %s TEXT | md5sum
  struct Digest {
    const char* text;
    const char* md5;
  };
  // The two digest functions must agree. Non-ASCII text is hashed as its UTF-8 bytes, and the
  // pad-159 digest begins with three zeros, which would be lost if bytes were printed without
  // padding.
  for (const Digest& d :
       {Digest{"", "d41d8cd98f00b204e9800998ecf8427e"}, Digest{"abc", "900150983cd24fb0d6963f7d28e17f72"},
        Digest{"héllo wörld", "ed0c22cc110ede12327851863c078138"},
        Digest{"pad-159", "00047902f2ea094ce04c7b71dcc721c2"}}) {
    EXPECT_EQ(OrvaClientRequestBase::Md5Sum(d.text), d.md5) << d.text;
    EXPECT_EQ(NetworkExtensions::OrvaCalculateMD5Hash(d.text), d.md5) << d.text;
  }
  // printf %s "BODY$(printf %s SALT | md5sum | cut -d' ' -f1)" | md5sum
  struct Signed {
    const char* body;
    const char* salt;
    const char* signature;
  };
  // The signature is the MD5 of the body followed by the hex MD5 of the salt, not by the salt
  // itself. An empty body is still signed, over the salt digest alone.
  for (const Signed& s : {
           Signed{R"({"a":1})", "abc", "afeb42e237facadd85618e64bb98dbab"},
           Signed{R"({"client_name":"slimetoy-desktop","timestamp":1700000000000})", "abc",
                  "fac5a93324b35a8abe501fc3c070b602"},
           Signed{"héllo wörld", "abc", "7371d225d224bd853f206d92e7112015"},
           Signed{"", "abc", "ec0405c5aef93e771cd80e0db180b88b"},
           Signed{R"({"a":1})", "slimetoy-local-salt", "62ef2e3fa6a690870af457e60035f95d"},
           Signed{"héllo wörld", "slimetoy-local-salt", "f2ccfcd3daac1a0fea201627d7f8eece"},
       })
    EXPECT_EQ(NetworkExtensions::MD5EncrptWithSand(std::string_view(s.body), std::string_view(s.salt)), s.signature)
        << s.body << " with " << s.salt;
}

TEST_F(NetworkRequestTest, TheSignatureUsesTheSaltSettingAndReplacesTheQuery) {
  engine().settings().Set("backend.salt", "abc");
  EXPECT_EQ(NetworkExtensions::MD5EncrptWithSand(std::string(R"({"a":1})")), "afeb42e237facadd85618e64bb98dbab");
  // The old query and the fragment are both dropped, and accesskey becomes the only parameter. The
  // value equals the one above because the salt and body are the same.
  EXPECT_EQ(NetworkExtensions::Encrpt("http://127.0.0.1:1/api/user/7?x=1&y=2#top", R"({"a":1})"),
            "http://127.0.0.1:1/api/user/7?accesskey=afeb42e237facadd85618e64bb98dbab");
}

TEST_F(NetworkRequestTest, TheFirstPostIsTagOneSignedWithTheBodyAndLosesTheRouteQuery) {
  server_.SetReply(200, R"({"echoed":"squish","count":3})");
  // The clock is fixed before sending because the timestamp goes into the body, and the body goes
  // into the signature.
  UtcClock::SetForTesting(1700000000123);
  Outcome out;
  EXPECT_EQ(Send(out), "1");
  ASSERT_TRUE(RunUntil([&] { return out.done(); }));
  // The streamed message is evaluated only when the check fails; since the outcome is done, the
  // error is then set and can be dereferenced.
  ASSERT_TRUE(out.output) << out.error->ToString();
  EXPECT_EQ(out.output->echoed, "squish");
  EXPECT_EQ(out.output->count, 3);

  ASSERT_EQ(server_.seen().size(), 1u);
  const RecordingServer::Seen seen = server_.seen()[0];
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.path, "/api/echo/1");
  EXPECT_TRUE(std::regex_match(seen.query, std::regex("accesskey=[0-9a-f]{32}"))) << seen.query;
  EXPECT_EQ(seen.params.count("keep"), 0u);
  const std::string salt = engine().settings().GetString("backend.salt");
  // Recomputed from the bytes the server received, so a body changed after signing would be caught
  // here.
  EXPECT_EQ(seen.query, "accesskey=" + engine::crypto::Md5Hex(seen.body + engine::crypto::Md5Hex(salt)));

  json body = json::parse(seen.body);
  // Compared as parsed JSON, so the order of the keys does not matter.
  EXPECT_EQ(body, json({{"word", "squish"},
                        {"client_name", "Android_slimetoy"},
                        {"client_version", "1.0.0"},
                        {"timestamp", 1700000000123}}));
  // A missing header yields a marker text, which fails the comparison instead of dereferencing the
  // end iterator.
  auto header = [&](const char* name) {
    auto it = seen.headers.find(name);
    return it == seen.headers.end() ? std::string("<none>") : it->second;
  };
  EXPECT_EQ(header("Content-Type"), "application/json");
  EXPECT_EQ(header("Client-Name"), "Android_slimetoy");
  EXPECT_EQ(header("Client-Version"), "1.0.0");

  Outcome second;
  EXPECT_EQ(Send(second), "2");
  EXPECT_EQ(NetworkManager::Instance().lastRequestId(), 2);
}

// With the clock held still, the same input serializes to the same text. One millisecond more is
// enough to change the body and with it the signature.
TEST_F(NetworkRequestTest, TheSameBodySignsAlikeAndAnyChangeIncludingTheTimestampChangesIt) {
  UtcClock::SetForTesting(1700000000000);
  EchoInput input;
  const std::string body = input.Serialize();
  EXPECT_EQ(input.Serialize(), body);
  const std::string signature = NetworkExtensions::MD5EncrptWithSand(body);
  UtcClock::AdvanceForTesting(1);
  EXPECT_NE(NetworkExtensions::MD5EncrptWithSand(input.Serialize()), signature);
  // Puts the clock back so that the changed word is the only difference from the first body.
  UtcClock::SetForTesting(1700000000000);
  input.word = "squash";
  EXPECT_NE(NetworkExtensions::MD5EncrptWithSand(input.Serialize()), signature);
}

TEST_F(NetworkRequestTest, EveryMethodButUpperCasePostIsSentAsAnUnsignedGetKeepingTheQuery) {
  // The method is compared with its exact case, so even post and Post fall through to GET, as do
  // PUT and the empty string.
  for (const char* method : {"GET", "post", "Post", "PUT", ""}) {
    Outcome out = Run(method);
    EXPECT_TRUE(out.output) << method;
    const RecordingServer::Seen seen = server_.seen().back();
    EXPECT_EQ(seen.method, "GET") << method;
    EXPECT_EQ(seen.path, "/api/echo/1") << method;
    EXPECT_EQ(seen.query, "keep=yes") << method;
    EXPECT_TRUE(seen.body.empty()) << method;
  }
}

TEST_F(NetworkRequestTest, HttpFailuresMapToTheirErrors) {
  struct Case {
    int status;
    const char* body;
    int32_t code;
    const char* message;
  };
  // The message is the status text, a colon and the raw reply body, so an empty body leaves a
  // trailing colon as in "Not Found:". The 302 counts as a failure like the others.
  for (const Case& c : {Case{500, "oops", 500, "Internal Server Error:oops"}, Case{404, "", 404, "Not Found:"},
                        Case{403, R"({"error_code":403})", 403, R"(Forbidden:{"error_code":403})"},
                        Case{302, "moved", 302, "Found:moved"}}) {
    // The case is captured by value because the server keeps the handler beyond this loop step.
    server_.SetReply([c](const httplib::Request&, httplib::Response& res) {
      res.status = c.status;
      res.set_content(c.body, "text/plain");
    });
    // Created anew for each case, so a line logged for an earlier status cannot satisfy the check
    // below.
    engine::LogCapture log;
    Outcome out = Run();
    ASSERT_TRUE(out.error) << c.status;
    EXPECT_EQ(*out.error, (NetworkError{ErrorState::Error, c.code, c.message})) << out.error->ToString();
    const std::string text = "Req State:Error, Code:" + std::to_string(c.code) + ", msg:" + c.message;
    EXPECT_EQ(out.error->ToString(), text);
    EXPECT_TRUE(log.ContainsText("!!!Caution!!! Network Fail. " + text)) << c.status;
  }
}

using testing_support::FullBacklogListener;
using testing_support::UnusedPort;

// Covers three failures without an HTTP status: a port where nothing listens, a connection that
// does not complete, and a server that accepts but does not answer. Code 0 tells them apart from
// HTTP errors.
TEST_F(NetworkRequestTest, TransportFailuresMapToTheirStatesWithCodeZero) {
  // Short limits keep the two timeout cases quick.
  NetworkManager::Instance().SetTimeoutsForTesting(0.3, 0.6);
  {
    UseBackend("http://127.0.0.1:" + std::to_string(UnusedPort()));
    Outcome out = Run();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->state, ErrorState::Error);
    EXPECT_EQ(out.error->code, 0);
    // The wording of a refused connection depends on the system, so only its presence is checked.
    EXPECT_FALSE(out.error->message.empty());
  }
  {
    FullBacklogListener listener;
    UseBackend("http://127.0.0.1:" + std::to_string(listener.port()));
    Outcome out = Run();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(*out.error, (NetworkError{ErrorState::ConnectionTimedOut, 0, "Connection Timed Out!"}))
        << out.error->ToString();
  }
  {
    UseBackend(server_.Origin());
    // The handler blocks in Hold, so the connection succeeds but no reply arrives in time. That
    // separates TimedOut from ConnectionTimedOut.
    server_.SetReply([this](const httplib::Request&, httplib::Response& res) {
      server_.Hold();
      res.set_content("{}", "application/json");
    });
    Outcome out = Run();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(*out.error, (NetworkError{ErrorState::TimedOut, 0, "Processing the request Timed Out!"}))
        << out.error->ToString();
    // Lets the blocked handler return; the client has already given up on it.
    server_.Release();
  }
}

TEST_F(NetworkRequestTest, AnAbortReportsAbortedInTheNextFrame) {
  server_.SetReply([this](const httplib::Request&, httplib::Response& res) {
    server_.Hold();
    res.set_content("{}", "application/json");
  });
  Outcome first, second;
  std::string tag = Send(first);
  Send(second, "GET");
  // Waits until both handlers are running, so the aborts below hit requests that have really
  // reached the server.
  ASSERT_TRUE(server_.WaitInside(2));
  NetworkManager& manager = NetworkManager::Instance();
  // The abort takes the tag out of flight at once but leaves the callback to the next frame.
  // Callers can therefore abort without being re-entered by their own error handler.
  manager.AbortRequest(tag);
  EXPECT_FALSE(first.done()) << "called back inside the abort";
  EXPECT_FALSE(manager.IsInFlight(tag));
  EXPECT_TRUE(manager.IsInFlight("2"));
  Frame();
  ASSERT_TRUE(first.error);
  EXPECT_EQ(*first.error, (NetworkError{ErrorState::Aborted, 0, "Request Aborted!"}));

  // Follows the same two steps for the remaining request: the count drops to 0 immediately, the
  // callback comes with the frame.
  manager.AbortAll();
  EXPECT_EQ(manager.inFlightCount(), 0u);
  Frame();
  ASSERT_TRUE(second.error);
  EXPECT_EQ(second.error->state, ErrorState::Aborted);
  manager.AbortRequest("99");  // unknown tags are ignored
  server_.Release();
}

TEST_F(NetworkRequestTest, AtMostThreeRequestsRunPerServerAndTheRestWaitTheirTurn) {
  server_.SetReply([this](const httplib::Request&, httplib::Response& res) {
    server_.Hold();
    res.set_content(R"({"echoed":"late"})", "application/json");
  });
  // Sized once and not resized afterwards, since the callbacks keep references to the elements.
  std::vector<Outcome> outs(5);
  for (Outcome& o : outs) Send(o, "GET");
  ASSERT_TRUE(server_.WaitInside(3));
  // Gives a fourth request up to ten waits of 20 ms to slip through; checking right after the
  // third arrival could miss it.
  for (int i = 0; i < 10; ++i) {
    engine::HttpClient::Current()->WaitForEvents(20ms);
    Frame();
  }
  EXPECT_EQ(server_.inside(), 3);
  // Sent counts only the 3 requests handed to the server, while in flight also includes the 2
  // still waiting in the queue.
  EXPECT_EQ(NetworkManager::Instance().sentCount(), 3u);
  EXPECT_EQ(NetworkManager::Instance().inFlightCount(), 5u);
  // The two queued requests reach Hold only after this call, so Release must also let later
  // arrivals pass.
  server_.Release();
  ASSERT_TRUE(RunUntil([&] {
    for (const Outcome& o : outs)
      if (!o.done()) return false;
    return true;
  }));
  for (const Outcome& o : outs) EXPECT_TRUE(o.output);
  // The peak over the whole test, which shows that the limit also held while the queue drained.
  EXPECT_EQ(server_.maxInside(), 3);
}

// A refused request returns an empty tag and fills the error text, but calls neither callback. The
// caller has to check the return value, because nothing arrives later.
TEST_F(NetworkRequestTest, NothingIsSentWithoutAClientNameOrARequestTriple) {
  OrvaNetwork::OrvaAPIBaseHelper::ResetForTesting();
  engine::LogCapture log;
  std::string error;
  bool called = false;
  EchoRequest unnamed;
  EXPECT_EQ(
      unnamed.Request([&](const EchoOutput&) { called = true; }, [&](const NetworkError&) { called = true; }, &error),
      "");
  EXPECT_EQ(error, "OrvaNewwork: Client Name must be configured");

  // With the name set again, the missing API is the only reason left to refuse.
  OrvaClient::Client::SetClientName("Android_slimetoy");
  EchoRequest empty;
  empty.API.reset();
  EXPECT_EQ(empty.Request(
                nullptr, [&](const NetworkError&) { called = true; }, &error),
            "");
  EXPECT_EQ(error, "OrvaNewwork: OrvaAPI is a must before sending request");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "OrvaNewwork: OrvaAPI is a must before sending request"));

  // Results are normally delivered in a later frame, so a few frames must pass before silence
  // proves anything.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_FALSE(called);
  EXPECT_TRUE(server_.seen().empty());
  // Refused requests do not use up a tag; the next accepted one would still be 1.
  EXPECT_EQ(NetworkManager::Instance().lastRequestId(), 0);
}

TEST_F(NetworkRequestTest, ResultsReachTheHookAndAReplyThatDoesNotFitFails) {
  std::vector<std::string> events;
  // The hook receives one event per finished request, with the operation name and the outcome
  // joined in the value. The three runs below produce a success, an unreadable reply and an HTTP
  // error, in that order.
  OrvaNetwork::OrvaNetworkEventHelper::Instance().EventLogger = [&](const std::string& name, const std::string& key,
                                                                    const std::string& value) {
    events.push_back(name + "|" + key + "|" + value);
  };
  Run();
  // The status is 200 but count is a text, so the transport succeeds and reading fails. The error
  // then carries code 0 rather than 200.
  server_.SetReply(200, R"({"count":"three"})");
  Outcome bad = Run();
  ASSERT_TRUE(bad.error);
  EXPECT_EQ(bad.error->state, ErrorState::Error);
  EXPECT_EQ(bad.error->code, 0);
  EXPECT_THAT(bad.error->message, HasSubstr("cannot be read"));
  server_.SetReply(500, "oops");
  Run();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0], "network_request|result|EchoOperation-success");
  EXPECT_THAT(events[1], HasSubstr("network_request|result|EchoOperation-Req State:Error, Code:0, msg:"));
  EXPECT_EQ(events[2],
            "network_request|result|EchoOperation-Req State:Error, Code:500, msg:Internal Server Error:oops");
}

TEST_F(NetworkRequestTest, LogLinesNameTheTagButNeverTheSaltOrTheSignature) {
  // A distinctive salt, so that finding it in a log line cannot be a coincidence.
  engine().settings().Set("backend.salt", "s3cr3t-salt");
  // The reply carries a nested api_key that EchoOutput does not declare: reading ignores it, but
  // logging the reply must still hide its value.
  server_.SetReply(200,
                   R"({"echoed":"x","remote_config":{"video_config":{"sdk_config":{"unity":{"api_key":"K-123"}}}}})");
  engine::LogCapture log;
  Outcome out = Run();
  ASSERT_TRUE(out.output);
  const RecordingServer::Seen seen = server_.seen().back();
  // The accesskey is the whole query, so everything after the prefix is the signature.
  const std::string signature = seen.query.substr(std::string("accesskey=").size());
  EXPECT_TRUE(log.ContainsText("post request body " + seen.body));
  EXPECT_TRUE(log.ContainsText("Did Send Request with tag: 1"));
  EXPECT_TRUE(log.ContainsText("Request Returned: " + server_.Origin() + "/api/echo/1?accesskey=***"));
  EXPECT_TRUE(log.ContainsText("Request Succeed: "));
  // The digest of the salt is checked as well as the salt, because together with the logged body
  // it would be enough to compute the signature.
  for (const engine::LogLine& line : log.Lines()) {
    EXPECT_EQ(line.text.find("s3cr3t-salt"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(engine::crypto::Md5Hex("s3cr3t-salt")), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(signature), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("K-123"), std::string::npos) << line.text;
  }
  // The stored record follows the same rule for its uri, while route keeps the original query from
  // the operation.
  const auto& records = NetworkManager::Instance().requests();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].uri.find(signature), std::string::npos);
  EXPECT_EQ(records[0].name, "EchoOperation");
  EXPECT_EQ(records[0].route, "/echo/1?keep=yes");
  EXPECT_EQ(records[0].outcome, "success");
}

TEST(ReplyReaderTest, UnusableReplyTextsFailCleanly) {
  // Two hundred nested arrays are well-formed JSON, yet must be refused with an error like the
  // broken texts.
  std::string deep(200, '[');
  deep += std::string(200, ']');
  // A reply must be a JSON object with fitting types: 1.5 is not cut to 1 for count. The last text
  // is one byte over the size limit.
  for (const std::string& text :
       std::vector<std::string>{"", "{", "null", "[1,2]", "\"text\"", deep, R"({"count":1.5})", R"({"echoed":{}})",
                                std::string(size_t(OrvaNetwork::NetworkConst::MaxReplyBytes) + 1, ' ')}) {
    std::string error;
    // Only the first 40 characters are printed, since one of the texts is larger than the reply
    // limit.
    EXPECT_FALSE(OrvaNetwork::ReadReply<EchoOutput>(text, &error)) << text.substr(0, 40);
    EXPECT_FALSE(error.empty()) << text.substr(0, 40);
  }
  // Unknown keys are skipped, a missing echoed is allowed, and the error pointer may be left out.
  auto ok = OrvaNetwork::ReadReply<EchoOutput>(R"({"count":2,"unknown":[1]})");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->count, 2);
}

// In ECB mode there is no random input, so the same text and key give the same result and fixed
// vectors work. The 5 bytes of slime are padded to one 16-byte block, which is 24 characters in
// base64.
TEST(AESCrytographyTest, MatchesCommandLineVectorsAndRoundTrips) {
  using OrvaNetwork::AESCrytography;
  // printf %s TEXT | openssl enc -aes-128-ecb -K $(printf %s KEY | xxd -p) | base64
  EXPECT_EQ(AESCrytography::AESEncrypt("slime", "0123456789abcdef"), "tbfWRN5HwdEdyIVXIScC8Q==");
  // A key of 32 characters is accepted besides one of 16; the characters are used directly as key
  // bytes.
  EXPECT_EQ(AESCrytography::AESEncrypt(R"({"coins":5})", "0123456789abcdef0123456789abcdef"),
            "nJTU3r/YzKzjRWh6oOMTFA==");
  EXPECT_EQ(AESCrytography::AESDecrypt("tbfWRN5HwdEdyIVXIScC8Q==", "0123456789abcdef"), "slime");
  // Empty text comes back empty even with a key of invalid length, whereas real text with that key
  // yields no value.
  EXPECT_EQ(AESCrytography::AESEncrypt("", "short"), "");
  EXPECT_EQ(AESCrytography::AESDecrypt("", "short"), "");
  EXPECT_FALSE(AESCrytography::AESEncrypt("slime", "short"));
  EXPECT_FALSE(AESCrytography::AESDecrypt("not base64!", "0123456789abcdef"));
  // For this fixed pair the wrong key is detected and no value is returned, rather than garbled
  // text.
  EXPECT_FALSE(AESCrytography::AESDecrypt("tbfWRN5HwdEdyIVXIScC8Q==", "fedcba9876543210"));
}

}  // namespace
