// The local content server binary, driven over 127.0.0.1 with the engine's HTTP client.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/net/HttpClient.h"
#include "engine/util/Paths.h"
#include "engine/util/Png.h"
#include "engine/util/Settings.h"
#include "engine/util/ZipPackage.h"
#include "tests/app/ContentServerProcess.h"
#include "tests/common/EngineTest.h"
#include "tests/common/TempDir.h"

namespace {

using namespace std::chrono_literals;
using contentserver::ServerProcess;
using engine::HttpOutcome;
using engine::HttpRequest;
using engine::HttpResponse;
using nlohmann::json;
namespace fs = std::filesystem;

// Runs the content server binary as a child process and checks what it serves, how faults alter
// its answers, and how it starts and stops. The fixture's StartServer lets the server pick a free
// port; Get and Run then send requests through the engine's client and drive engine frames until
// the callback delivers the response. The control routes are reached through ServerProcess with a
// separate client, so those calls need no frames. The last two tests work without the fixture: one
// checks bad command lines, the other measures preview pictures on disk.
class ContentServerTest : public testing_support::EngineTest {
 protected:
  // Returns void because the ASSERT macros only compile in such a function. A server that fails to
  // start leaves its first output line in the message.
  void StartServer(std::vector<std::string> args = {}) {
    args.insert(args.end(), {"--port", "0"});
    ASSERT_TRUE(server_.Start(args)) << "first line: " << server_.firstLine;
  }

  // The client is installed on the engine at the first request, and later requests of the same
  // test share it.
  engine::HttpClient& Client() {
    if (!client_) client_ = &engine::HttpClient::Install(engine());
    return *client_;
  }

  // Turns the asynchronous Send into a blocking call. The callback fills the result while the loop
  // runs frames; after 20 seconds without one the test is marked failed and a default response is
  // returned, so callers can still read its fields.
  HttpResponse Run(HttpRequest request) {
    std::optional<HttpResponse> result;
    auto handle = Client().Send(std::move(request), [&](const HttpResponse& r) { result = r; });
    auto deadline = std::chrono::steady_clock::now() + 20s;
    // The test has no main loop of its own, so each pass gives both the client and the engine a
    // turn.
    while (!result && std::chrono::steady_clock::now() < deadline) {
      Client().WaitForEvents(20ms);
      Frame();
    }
    EXPECT_TRUE(result.has_value()) << "no answer from " << request.url;
    return result.value_or(HttpResponse{});
  }
  HttpResponse Get(const std::string& urlOrPath) {
    HttpRequest r;
    // rfind with position 0 is a starts-with test: "/content/x" gets the server's origin in front,
    // while a full link taken from the catalog is used as it is.
    r.url = urlOrPath.rfind("http", 0) == 0 ? urlOrPath : server_.Url(urlOrPath);
    return Run(r);
  }

  // Its destructor kills the server when a failed assertion leaves the test before Stop.
  ServerProcess server_;
  engine::HttpClient* client_ = nullptr;
};

// Follows the links found in the catalog instead of building them, so catalog, packages and
// previews are shown to fit together.
TEST_F(ContentServerTest, ServesTheCatalogPointingAtItselfAndEveryPackage) {
  StartServer();
  HttpResponse catalogResponse = Get("/content/resource_v2.json");
  ASSERT_TRUE(catalogResponse.ok()) << catalogResponse.Describe();
  ASSERT_NE(catalogResponse.Header("Content-Type"), nullptr);
  EXPECT_NE(catalogResponse.Header("Content-Type")->find("application/json"), std::string::npos);
  // With exceptions off, bad JSON gives a discarded value, which the is_object check turns into a
  // plain test failure.
  json catalog = json::parse(catalogResponse.body, nullptr, false);
  ASSERT_TRUE(catalog.is_object());

  const std::string origin = server_.Url("/content/");
  int downloadable = 0;
  for (const json& slime : catalog["slime"]) {
    // An entry without a link has no package to fetch.
    if (!slime["resourceURL"].is_string()) continue;
    ++downloadable;
    const std::string id = slime["metaId"];
    const std::string sound = slime["sound"];
    SCOPED_TRACE(id);
    // The port is only known once the server runs, so these links match only if the served catalog
    // names the running server.
    EXPECT_EQ(slime["resourceURL"], origin + "packages/" + id + ".zip");
    EXPECT_EQ(slime["previewURL"], origin + "previews/" + id + ".png");

    HttpResponse zip = Get(slime["resourceURL"].get<std::string>());
    ASSERT_TRUE(zip.ok()) << zip.Describe();
    auto opened = engine::ZipPackage::OpenBytes(zip.body, id);
    ASSERT_TRUE(opened) << opened.error;
    const engine::ZipPackage& pkg = *opened.package;
    // A missing entry becomes an empty text, which does not parse, so the next assertion reports
    // it.
    auto mat = json::parse(pkg.Read(id + ".mat").value_or(""), nullptr, false);
    ASSERT_TRUE(mat.is_object());
    EXPECT_EQ(mat["shader"], "Slime/Gloss");
    EXPECT_EQ(mat["color"].size(), 4u);
    EXPECT_TRUE(mat["floats"].contains("_Gloss"));
    const std::string texture = mat["textures"]["_MainTex"];
    engine::Image image;
    ASSERT_TRUE(engine::DecodePng(pkg.Read(texture).value_or(""), image)) << texture;
    EXPECT_EQ(image.width, 256);
    for (int i = 1; i <= 3; ++i) {
      std::string clip = pkg.Read(sound + "_" + std::to_string(i) + ".wav").value_or("");
      // A plain WAV header takes 44 bytes, so a longer clip also holds samples. The tags sit at
      // bytes 0 and 8, with the size field between them.
      ASSERT_GT(clip.size(), 44u) << sound << i;
      EXPECT_EQ(clip.substr(0, 4), "RIFF");
      EXPECT_EQ(clip.substr(8, 4), "WAVE");
    }

    HttpResponse preview = Get(slime["previewURL"].get<std::string>());
    ASSERT_TRUE(preview.ok()) << preview.Describe();
    EXPECT_EQ(*preview.Header("Content-Type"), "image/png");
    EXPECT_TRUE(engine::DecodePng(preview.body, image));
  }
  // Without this, a catalog with no links would skip the whole loop and pass.
  EXPECT_GE(downloadable, 1);

  // An unknown package, a name that decodes to ../../etc/passwd.zip, a wrong extension, an unknown
  // name under /content/ and a path outside it.
  for (const char* path : {"/content/packages/nope.zip", "/content/packages/..%2F..%2Fetc%2Fpasswd.zip",
                           "/content/previews/cotton_candy.zip", "/content/elsewhere", "/nothing"}) {
    HttpResponse res = Get(path);
    // An error status is still a complete answer: the outcome tells about the transfer, the status
    // about the content.
    EXPECT_EQ(res.outcome, HttpOutcome::Finished) << path;
    EXPECT_EQ(res.status, 404) << path;
  }
  EXPECT_NE(server_.Output().find("GET /content/resource_v2.json 200"), std::string::npos) << server_.Output();
  // Zero means that the server handled SIGTERM and exited by itself; death by the signal would
  // give -1.
  EXPECT_EQ(server_.Stop(), 0);
}

// Faults are posted while the server runs and take effect on the next request, with no restart.
TEST_F(ContentServerTest, FaultsSetAtRunTimeShapeTheResponses) {
  StartServer();
  const std::string path = "/content/previews/cotton_candy.png";
  const std::string full = Get(path).body;
  // The truncate and stall cases cut at 100 bytes, which must fall inside the picture.
  ASSERT_GT(full.size(), 1000u);

  // A status of 0 stands for a transfer that never completed. The fullBody flag is only looked at
  // when the status is 200.
  struct Case {
    const char* fault;
    HttpOutcome outcome;
    int status;
    bool fullBody;
  };
  for (const Case& c : {
           Case{R"({"mode": "status", "status": 503})", HttpOutcome::Finished, 503, false},
           Case{R"({"mode": "empty"})", HttpOutcome::Finished, 200, false},
           Case{R"({"mode": "truncate", "bytes": 100})", HttpOutcome::Error, 0, false},
           Case{R"({"mode": "stall", "bytes": 100})", HttpOutcome::TimedOut, 0, false},
           Case{R"({"mode": "oversize"})", HttpOutcome::Error, 0, false},
           Case{R"({"mode": "slow", "bytes_per_second": 400000, "delay_ms": 20})", HttpOutcome::Finished, 200, true},
       }) {
    json fault = json::parse(c.fault);
    // A fault's path is a prefix, so this one covers the preview requested below.
    fault["path"] = "/content/previews/";
    // Nothing is cleared between the cases: a new fault for the same path takes over from the
    // previous one.
    server_.SetFault(fault);

    HttpRequest r;
    r.url = server_.Url(path);
    // Keeps the stall case short. The slow case must send its pieces with gaps below half a second
    // to finish.
    r.stallTimeoutSeconds = 0.5;
    // 1,048,576 bytes: the preview fits, and the oversize body has to exceed it for the client to
    // give up.
    r.maxBodyBytes = 1 << 20;
    HttpResponse res = Run(r);
    EXPECT_EQ(res.outcome, c.outcome) << c.fault << ": " << res.Describe();
    EXPECT_EQ(res.status, c.status) << c.fault;
    if (c.status == 200) {
      EXPECT_EQ(res.body, c.fullBody ? full : "") << c.fault;
    }
  }

  // The longest matching prefix wins.
  server_.SetFault(json::parse(R"([{"path": "/content/", "mode": "status", "status": 500},
                                   {"path": "/content/previews/", "mode": "status", "status": 429}])"));
  // The preview matches both prefixes and gets the longer one's 429; the catalog matches only
  // "/content/" and gets 500.
  EXPECT_EQ(Get(path).status, 429);
  EXPECT_EQ(Get("/content/resource_v2.json").status, 500);
  auto listed = server_.Control().Get("/control/faults");
  ASSERT_TRUE(listed);
  EXPECT_EQ(json::parse(listed->body, nullptr, false).size(), 2u);

  // A bad entry is refused and changes nothing.
  auto bad = server_.Control().Post(
      "/control/faults", R"([{"path": "/x", "mode": "empty"}, {"path": "/y", "mode": "explode"}])", "application/json");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  // The list is taken whole or not at all: "/x" is a good entry, yet the count stays at 2.
  EXPECT_EQ(json::parse(server_.Control().Get("/control/faults")->body, nullptr, false).size(), 2u);

  // The query holds "/content/previews/" percent-encoded. Only that entry goes, so the preview
  // falls back to the 500 of "/content/".
  auto removed = server_.Control().Delete("/control/faults?path=%2Fcontent%2Fpreviews%2F");
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->status, 200);
  EXPECT_EQ(Get(path).status, 500);
  auto cleared = server_.Control().Delete("/control/faults");
  ASSERT_TRUE(cleared);
  EXPECT_EQ(Get(path).body, full);
  EXPECT_NE(server_.Output().find("fault=empty"), std::string::npos) << server_.Output();
  EXPECT_EQ(server_.Stop(), 0);
}

// Nothing listens on port 9 for this test: only the paths of the two settings matter, as they
// become the server's routes.
TEST_F(ContentServerTest, StartupFaultsSettingsAndContentFolder) {
  testing_support::TempDir dir;
  // A settings file that moves the content elsewhere, and a content folder of its own.
  ASSERT_TRUE(engine::WriteFileAtomic(dir.path() / "settings.json", R"({
    "catalog": {"url": "http://127.0.0.1:9/shop/catalog.json"},
    "content": {"base_url": "http://127.0.0.1:9/shop/"}
  })"));
  fs::create_directories(dir.path() / "content" / "packages");
  ASSERT_TRUE(engine::WriteFileAtomic(dir.path() / "content" / "resource_v2.json",
                                      R"({"slime": [{"metaId": "x", "resourceURL": "http://localhost:1/shop/packages/x.zip",
                                      "previewURL": "https://cdn.example/x.png"}]})"));
  ASSERT_TRUE(engine::WriteFileAtomic(dir.path() / "content" / "packages" / "x.zip", "zip bytes"));
  StartServer({"--config", (dir.path() / "settings.json").string(), "--content", (dir.path() / "content").string(),
               "--fault", "/shop/previews/=status,status=502"});

  json catalog = json::parse(Get("/shop/catalog.json").body, nullptr, false);
  ASSERT_TRUE(catalog.is_object());
  // The link named localhost:1, but its path lies under /shop/, so host and port are replaced by
  // the server's own.
  EXPECT_EQ(catalog["slime"][0]["resourceURL"], server_.Url("/shop/packages/x.zip"));
  EXPECT_EQ(catalog["slime"][0]["previewURL"], "https://cdn.example/x.png");  // not ours: left alone
  EXPECT_EQ(Get("/shop/packages/x.zip").body, "zip bytes");
  // The content folder has no previews, so the 502 can only come from the startup fault.
  EXPECT_EQ(Get("/shop/previews/x.png").status, 502);
  EXPECT_EQ(Get("/content/resource_v2.json").status, 404);
  EXPECT_EQ(server_.Stop(), 0);
}

// The stall would last 600 seconds, and Stop waits without a limit, so a server that sat it out
// would hold up the test.
TEST_F(ContentServerTest, StopsCleanlyWhileAResponseIsStalled) {
  StartServer({"--fault", "/content/packages/=stall,bytes=10,seconds=600"});
  HttpRequest r;
  r.url = server_.Url("/content/packages/cotton_candy.zip");
  int64_t received = 0;
  bool done = false;
  auto handle = Client().Send(
      r, [&](int64_t bytes, int64_t) { received = bytes; }, [&](const HttpResponse&) { done = true; });
  // Wait until the stalled response has begun.
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (received < 10 && !done && std::chrono::steady_clock::now() < deadline) {
    Client().WaitForEvents(20ms);
    Frame();
  }
  // Exactly the ten bytes let through before the stall, so the response is open when the signal is
  // sent.
  ASSERT_EQ(received, 10);
  EXPECT_EQ(server_.Stop(SIGINT), 0);
  // Stop joins the reader thread after the exit, so the output is complete here.
  EXPECT_NE(server_.Output().find("stopped"), std::string::npos);
}

// None of these servers reports a port, so Start returns false. The bad fault comes with a valid
// port, which leaves the fault as the only error.
TEST(ContentServerArgsTest, BadArgumentsExitWithUsage) {
  for (std::vector<std::string> args : {std::vector<std::string>{"--port", "http"}, {"--port"}, {"--bogus"},
                                        {"--port", "0", "--fault", "/x=explode"}, {"--config", "/nonexistent/s.json"}}) {
    ServerProcess server;
    EXPECT_FALSE(server.Start(args)) << args[0];
    EXPECT_NE(server.exitCode, 0) << args[0];
  }
}

// The part of a preview that is not its plain backdrop (the top-left pixel's colour):
// left, top, right, bottom in pixels.
struct Footprint {
  // Both corners belong to the footprint: a single pixel at (40, 60) gives 40, 60, 40, 60.
  int x0, y0, x1, y1;
};
Footprint SlimeFootprint(const fs::path& file) {
  std::string bytes, error;
  engine::Image img;
  EXPECT_TRUE(engine::ReadFile(file, bytes, &error) && engine::DecodePng(bytes, img, &error)) << file << error;
  // Starts inside out so that the first differing pixel sets all four edges. A picture of plain
  // backdrop keeps x1 at -1, below x0.
  Footprint f{img.width, img.height, -1, -1};
  const uint8_t* bg = img.rgba.data();
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // Rows follow each other at four bytes a pixel: in a picture 256 wide, pixel (3, 2) starts
      // at byte (2 * 256 + 3) * 4 = 2060.
      const uint8_t* p = img.rgba.data() + (size_t(y) * img.width + x) * 4;
      int d = std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]);
      // Small colour steps count as backdrop: differences of 10, 8 and 5 add up to 23 and are
      // skipped, 10, 8 and 6 reach 24 and count. Alpha is ignored.
      if (d < 24) continue;
      f = {std::min(f.x0, x), std::min(f.y0, y), std::max(f.x1, x), std::max(f.y1, y)};
    }
  return f;
}

// Reads the generated previews from the build folder, so these must have been built; no server is
// involved.
TEST(ServedPreviewsTest, DownloadableSlimesShowInTheSizeAndPlaceOfTheBuiltInOnes) {
  const fs::path generated = fs::path(SLIMETOY_BINARY_DIR) / "content" / "previews";
  const fs::path builtIn = fs::path(SLIMETOY_SOURCE_DIR) / "assets" / "preview";
  Footprint reference = SlimeFootprint(builtIn / "cloud_cream.png");
  // An empty reference footprint would make the comparisons meaningless.
  ASSERT_GT(reference.x1, reference.x0);
  for (const char* id : {"matcha_latte", "cotton_candy", "midnight_sparkle"}) {
    SCOPED_TRACE(id);
    Footprint f = SlimeFootprint(generated / (std::string(id) + ".png"));
    // Edges are compared in pixels without scaling, so both sets of pictures must have the same
    // size.
    EXPECT_NEAR(f.x0, reference.x0, 10);
    EXPECT_NEAR(f.x1, reference.x1, 10);
    EXPECT_NEAR(f.y0, reference.y0, 14);
    EXPECT_NEAR(f.y1, reference.y1, 10);
  }
}

}  // namespace
