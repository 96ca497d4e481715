// slimetoy-server: the local stand-in for the content server and the backend, for
// development and tests.
//   slimetoy-server [--config FILE] [--port N] [--content DIR] [--data DIR] [--fault FAULT]...
// Binds 127.0.0.1 only. The first line on stdout is "listening on 127.0.0.1:PORT"
// (port 0 picks a free one); one line per request follows. SIGINT or SIGTERM stops it.
//   --config FILE   settings file as the app reads it (default: $SLIMETOY_CONFIG, if set);
//                   the paths of "catalog.url" and "content.base_url" are served, and
//                   the port of "content.base_url" is the default port
//   --content DIR   folder with packages/ and previews/ (default: the one the build
//                   generates); DIR/resource_v2.json is the catalog when it exists
//   --data DIR      the backend's users, remote configuration and events (default:
//                   $XDG_DATA_HOME/slimetoy-server); see BackendRoutes.h
//   --fault FAULT   a failure to play from the start, PATH=MODE[,key=value...] or JSON
//                   (see Fault.h); faults are also set at run time via /control/faults
//   --collected     prints what the event collector kept in the data folder, as JSON,
//                   and exits
//   --tls CERT KEY  HTTPS instead of HTTP, with this certificate and key (PEM files)

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/util/Paths.h"
#include "engine/util/Settings.h"
#include "tools/server/AttributionRoutes.h"
#include "tools/server/BackendRoutes.h"
#include "tools/server/CollectorRoutes.h"
#include "tools/server/CollectorStore.h"
#include "tools/server/ContentRoutes.h"
#include "tools/server/ControlRoutes.h"
#include "tools/server/FaultInjector.h"
#include "tools/server/StopSignal.h"

namespace fs = std::filesystem;

namespace {

// A stalled, slow or dripping response occupies its worker until it ends, so this has to exceed
// the number of such downloads running at once, or other requests, control routes included, wait
// in the queue.
constexpr int kWorkerThreads = 32;
constexpr size_t kMaxRequestBody = 8 << 20;
// Shorter than the keep-alive timeout of 2 seconds set in main, so an idle client does not hold up
// the shutdown.
constexpr std::chrono::milliseconds kStopGrace(500);

// The command line as given. An empty path or a port of -1 means the option was absent and main
// picks the fallback; port 0 is a real choice, asking for a free port.
struct Args {
  fs::path config;
  int port = -1;
  fs::path content;
  fs::path tlsCertificate, tlsKey;
  fs::path data;
  std::vector<std::string> faults;
  bool collected = false;
};

constexpr const char* kUsage =
    "usage: slimetoy-server [--config FILE] [--port N] [--content DIR] [--data DIR] [--tls CERT KEY]\n"
    "                       [--fault PATH=MODE[,k=v...]]... [--collected]\n";

// Returns the exit code for a bad command line, 2; startup failures in main exit with 1.
int Usage(const char* why) {
  std::fprintf(stderr, "slimetoy-server: %s\n%s", why, kUsage);
  return 2;
}

int Help() {
  // The text is a printf format whose one %s takes kUsage, so a literal percent sign added here
  // has to be doubled.
  std::printf(
      "slimetoy-server: the local content server (catalog, slime packages, previews) and backend, on 127.0.0.1\n"
      "only.\n"
      "%s"
      "\n"
      "  --port N        port to listen on; 0 picks a free one (default: the port of content.base_url, 8765)\n"
      "  --config FILE   settings file as the app reads it (default: $SLIMETOY_CONFIG); the paths of\n"
      "                  catalog.url and content.base_url are the ones served\n"
      "  --content DIR   folder with packages/<id>.zip and previews/<id>.png (default: the generated\n"
      "                  content of the build); DIR/resource_v2.json is the catalog when present\n"
      "  --data DIR      the backend's folder (default: $XDG_DATA_HOME/slimetoy-server): users in\n"
      "                  backend.sqlite3; remote_config.json (the login's remote_config),\n"
      "                  game_events.json and attribution.json, written on first start, read on\n"
      "                  every request\n"
      "  --fault F       a failure to play from the start (repeatable), PATH=MODE[,key=value...] or\n"
      "                  the JSON form; the longest matching path prefix wins\n"
      "  --collected     print what the event collector kept (collector.sqlite3 in the data folder)\n"
      "                  as JSON, and exit\n"
      "  --tls CERT KEY  serve HTTPS with this certificate and private key (PEM files); the catalog's\n"
      "                  links then point at https://127.0.0.1:PORT\n"
      "\n"
      "The first line on stdout is \"listening on 127.0.0.1:PORT\"; one line per request follows.\n"
      "Routes: /content/resource_v2.json (loopback links in it point at this server),\n"
      "        /content/packages/<id>.zip, /content/previews/<id>.png\n"
      "        the backend below the path of backend.base_url (/api): POST user/, coins/cost/,\n"
      "        bonus/video_bonus/, tbc/user/upload_user_data/, tbc/game_event/update_score/,\n"
      "        wallet/refresh_status/, wallet/claim_card/, wallet/get_code/ (each + user id, signed\n"
      "        with backend.salt: a wrong accesskey gets 403); GET tbc/sync_time/,\n"
      "        tbc/game_event/event_feeds/, tbc/game_event/specific_event/, tbc/game_event/leader_board/\n"
      "Attribution (under the path of sandbox.attribution.url, key attribution.app_key in Authorization):\n"
      "        GET  /attribution/v1/conversion/<app id>?device_id=ID[&user=organic|campaign]\n"
      "        the records are in attribution.json in the data folder (written on first start)\n"
      "Event collector (under the path of collector.host, key collector.key):\n"
      "        POST /collect/v2/in-app-liquidate, /collect/v2/in-app-behavior, /collect/v2/in-app-ad\n"
      "        GET  /collect/received[?route=/v2/in-app-ad][&after=ID]   what arrived, as JSON\n"
      "\n"
      "Fault modes (keys):\n"
      "  slow      (bytes_per_second, delay_ms)  wait, then send at that rate\n"
      "  status    (status, default 503)         answer with that status\n"
      "  truncate  (bytes, default half)         announce the full length, send part, close\n"
      "  stall     (bytes, seconds)              send part, then hang\n"
      "  empty                                   200 with an empty body\n"
      "  oversize  (bytes, default 1 GiB)        an endless body without a length\n"
      "  corrupt   (bytes, default half)         the full length, zeros from that offset on\n"
      "  drip      (bytes, default 1; seconds,   the full length announced, then that many bytes\n"
      "            default 10)                   every that many seconds\n"
      "  redirect  (status, default 302;         a redirect there; without a location to the\n"
      "            location)                     request itself, for ever\n"
      "A fault on / breaks every route.\n"
      "e.g.  --fault /content/packages/=slow,bytes_per_second=40000\n"
      "\n"
      "Control at run time:\n"
      "  GET/POST/DELETE /control/faults[?path=P]   list, set (JSON object or array), clear\n"
      "  GET/DELETE /control/requests               requests answered per path; forget them\n"
      "SIGINT or SIGTERM stops the server.\n",
      kUsage);
  return 0;
}

// Path and port of an http URL; false when `url` is not one.
bool SplitUrl(const std::string& url, std::string& path, int& port) {
  // Group 2 is the port without its colon, group 3 the path from its first slash. The host may not
  // contain a colon, so IPv6 literals do not match.
  static const std::regex re(R"(^https?://[^/:]+(:([0-9]{1,5}))?(/.*)?$)");
  std::smatch m;
  if (!std::regex_match(url, m, re)) return false;
  port = m[2].matched ? std::atoi(m[2].str().c_str()) : (url.rfind("https", 0) == 0 ? 443 : 80);
  path = m[3].matched ? m[3].str() : "/";
  return true;
}

// Worker threads log while main prints, and a line takes two writes; the lock keeps lines from
// mixing.
std::mutex g_outMutex;

void PrintLine(const std::string& line) {
  std::lock_guard lock(g_outMutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  // Stdout is block-buffered when it is a pipe, so without the flush a script waiting for the
  // "listening on" line would not see it.
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read it again as an
    // option; null when there is none. A following option name is taken as the value too.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--collected") {
      args.collected = true;
    } else if (a == "--config" || a == "--port" || a == "--content" || a == "--data" || a == "--fault") {
      const char* v = value();
      if (!v) return Usage(("missing value after " + a).c_str());
      if (a == "--config") args.config = v;
      if (a == "--content") args.content = v;
      if (a == "--data") args.data = v;
      if (a == "--fault") args.faults.push_back(v);
      if (a == "--port") {
        char* end = nullptr;
        long p = std::strtol(v, &end, 10);
        // Rejects an empty value and trailing text: for "80a", end points at the 'a'. A number too
        // large for long comes back as LONG_MAX and fails the upper bound.
        if (!*v || *end || p < 0 || p > 65535) return Usage("--port needs a number from 0 to 65535");
        args.port = int(p);
      }
    } else if (a == "--tls") {
      // Two separate statements fix the order: certificate first, then key.
      const char* cert = value();
      const char* key = value();
      if (!cert || !key) return Usage("--tls needs a certificate file and a key file (PEM)");
      args.tlsCertificate = cert;
      args.tlsKey = key;
    } else if (a == "--help" || a == "-h") {
      return Help();
    } else {
      return Usage(("unknown argument " + a).c_str());
    }
  }

  engine::Settings settings;
  // The --config option wins over the variable, and an empty variable counts as unset. With
  // neither, no file is loaded.
  if (args.config.empty())
    if (const char* env = std::getenv("SLIMETOY_CONFIG"); env && *env) args.config = env;
  if (!args.config.empty()) {
    std::string error;
    if (!settings.LoadFile(args.config, &error)) {
      std::fprintf(stderr, "slimetoy-server: %s\n", error.c_str());
      return 1;
    }
  }
  settings.ApplyEnvironment();

  ContentConfig content;
  int basePort = 8765;
  std::string catalogUrl = settings.GetString("catalog.url"), baseUrl = settings.GetString("content.base_url");
  int catalogPort = 0;
  // One port serves everything, so only the path of catalog.url is used; its port is parsed and
  // dropped. The port of content.base_url becomes the default below.
  if (!SplitUrl(baseUrl, content.prefix, basePort) || !SplitUrl(catalogUrl, content.catalogPath, catalogPort)) {
    std::fprintf(stderr, "slimetoy-server: catalog.url and content.base_url must be http URLs\n");
    return 1;
  }
  // ServeContent cuts off the prefix by length and expects the rest to begin with "packages/" or
  // "previews/". With "/content" the rest would start with a slash and match nothing.
  if (content.prefix.back() != '/') content.prefix += '/';
  content.contentDir = args.content.empty() ? fs::path(SLIMETOY_CONTENT_DIR) : args.content;
  // This catalog stays in use even with --content, unless that folder brings its own
  // resource_v2.json.
  content.catalogFile = fs::path(SLIMETOY_SOURCE_ASSETS) / "Android_resource_v2.json";
  std::error_code ec;
  if (!args.content.empty() && fs::exists(args.content / "resource_v2.json", ec))
    content.catalogFile = args.content / "resource_v2.json";
  // Tests for >= 0 and not > 0, so that an explicit 0 reaches the bind below as "any free port".
  int port = args.port >= 0 ? args.port : basePort;

  CollectorConfig collector;
  int collectorPort = 0;
  collector.key = settings.GetString("collector.key");
  // The size is in bytes, so a key with non-ASCII characters reaches 16 sooner than its character
  // count suggests.
  if (!SplitUrl(settings.GetString("collector.host"), collector.prefix, collectorPort) || collector.key.size() != 16) {
    std::fprintf(stderr, "slimetoy-server: collector.host must be an http URL and collector.key 16 characters\n");
    return 1;
  }
  if (collector.prefix.back() != '/') collector.prefix += '/';
  std::string storeError;
  const fs::path dataDir = args.data.empty() ? engine::DefaultPersistentDataPath("slimetoy-server") : args.data;
  auto collectorStore = CollectorStore::Open((dataDir / "collector.sqlite3").string(), storeError);
  if (!collectorStore) {
    std::fprintf(stderr, "slimetoy-server: collector: %s\n", storeError.c_str());
    return 1;
  }
  // Leaves before the --fault flags are parsed and before a port is bound, so it prints the stored
  // events without serving anything.
  if (args.collected) {
    std::printf("%s\n", collectorStore->List(std::nullopt, 0).dump(1).c_str());
    return 0;
  }

  // Declared ahead of the injector, which keeps a reference to it, and of the routes that refer to
  // the injector; locals are destroyed in reverse order, so each outlives its users.
  StopSignal stop;
  FaultInjector faults(stop);
  // Flags go in from left to right, and a later one with the same path replaces the earlier. The
  // first bad one ends the program before it listens.
  for (const std::string& flag : args.faults) {
    std::string error;
    auto f = Fault::FromFlag(flag, error);
    if (!f) return Usage(("bad --fault " + flag + ": " + error).c_str());
    faults.Set(std::move(*f));
  }

  // Signals are taken by sigwait below, never by a handler on a random thread.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Must come before any thread is started, because threads inherit the mask. A thread without it
  // could receive SIGTERM with its default action, which ends the process without the orderly stop
  // below.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Test clients often hang up in mid-response. Writing to such a socket would otherwise raise
  // SIGPIPE and kill the server; now the write just fails.
  signal(SIGPIPE, SIG_IGN);

  // The pointer to the base class lets the rest of main treat HTTPS and HTTP alike.
  std::unique_ptr<httplib::Server> tlsOrPlain;
  if (!args.tlsCertificate.empty()) {
    tlsOrPlain = std::make_unique<httplib::SSLServer>(args.tlsCertificate.c_str(), args.tlsKey.c_str());
    // The constructor cannot return an error, so an unreadable or mismatched certificate and key
    // show up here.
    if (!tlsOrPlain->is_valid()) {
      std::fprintf(stderr, "slimetoy-server: cannot use the certificate %s with the key %s\n",
                   args.tlsCertificate.c_str(), args.tlsKey.c_str());
      return 1;
    }
  } else {
    tlsOrPlain = std::make_unique<httplib::Server>();
  }
  httplib::Server& server = *tlsOrPlain;
  // The server takes ownership of the pool this returns.
  server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  // httplib refuses larger bodies with 413 before a handler sees them; the control route sets a
  // tighter limit of its own.
  server.set_payload_max_length(kMaxRequestBody);
  // Seconds. An idle kept-alive connection holds a worker for this long, so a short time frees the
  // pool sooner.
  server.set_keep_alive_timeout(2);

  // The handlers capture pointers to these route objects, so the objects have to stay alive until
  // the listener thread has ended.
  ContentRoutes contentRoutes(content, faults);
  ControlRoutes controlRoutes(faults);
  CollectorRoutes collectorRoutes(collector, *collectorStore, faults);
  contentRoutes.Register(server);
  controlRoutes.Register(server);
  collectorRoutes.Register(server);

  std::string backendError;
  auto backendConfig = BackendConfig::FromSettings(settings, dataDir, backendError);
  // Optional because the routes can be built only once their settings were accepted. A refused
  // configuration and a failed Open both end in the check below, with the reason in backendError.
  std::optional<BackendRoutes> backendRoutes;
  if (backendConfig) backendRoutes.emplace(std::move(*backendConfig), faults);
  if (!backendRoutes || !backendRoutes->Open(backendError)) {
    std::fprintf(stderr, "slimetoy-server: backend: %s\n", backendError.c_str());
    return 1;
  }
  backendRoutes->Register(server);

  AttributionConfig attribution;
  int attributionPort = 0;
  attribution.key = settings.GetString("attribution.app_key");
  attribution.dataDir = dataDir;
  if (!SplitUrl(settings.GetString("sandbox.attribution.url"), attribution.prefix, attributionPort)) {
    std::fprintf(stderr, "slimetoy-server: sandbox.attribution.url must be an http URL\n");
    return 1;
  }
  if (attribution.prefix.back() != '/') attribution.prefix += '/';
  AttributionRoutes attributionRoutes(attribution, faults);
  std::string attributionError;
  if (!attributionRoutes.Open(attributionError)) {
    std::fprintf(stderr, "slimetoy-server: attribution: %s\n", attributionError.c_str());
    return 1;
  }
  attributionRoutes.Register(server);

  // Binding is separate from listening so that the real port is known before a request is handled.
  // Both ways of binding end in a positive port or in a value that the check below rejects.
  int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) {
    std::fprintf(stderr, "slimetoy-server: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  contentRoutes.SetOrigin((args.tlsCertificate.empty() ? "http" : "https") + std::string("://127.0.0.1:") +
                          std::to_string(bound));
  // The socket is already bound, so a client that connects as soon as it reads this line is queued
  // until the listener accepts it.
  PrintLine("listening on 127.0.0.1:" + std::to_string(bound));

  // Set before the listener starts, since it is called on the worker threads. A line reads like
  // "GET /content/packages/x.zip 503 fault=status".
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::string line = req.method + " " + req.path + " " + std::to_string(res.status);
    auto fault = res.headers.find("X-Injected-Fault");
    if (fault != res.headers.end()) line += " fault=" + fault->second;
    PrintLine(line);
  });

  // These report the end of the listener. std::thread has no join with a time limit, so main waits
  // on the condition variable instead.
  std::mutex doneMutex;
  std::condition_variable doneWake;
  bool listenerDone = false;
  // Listening blocks until server.stop(), so it gets its own thread and leaves main free to wait
  // for a signal.
  std::thread listener([&] {
    if (!server.listen_after_bind()) std::fprintf(stderr, "slimetoy-server: the listener failed\n");
    {
      std::lock_guard lock(doneMutex);
      // Set under the mutex so that the wait in main cannot miss the change between its check and
      // going to sleep.
      listenerDone = true;
    }
    doneWake.notify_all();
    // If listening ends by itself, main would sit in sigwait for good. The signal is blocked in
    // each thread, so it stays pending until sigwait takes it. After a normal stop the flag is
    // already set and nothing is sent.
    if (!stop.stopped()) kill(getpid(), SIGTERM);  // wakes sigwait below
  });
  int sig = 0;
  // Returns for SIGINT and SIGTERM alike; which one came makes no difference.
  sigwait(&signals, &sig);
  // Comes before server.stop(): it wakes handlers asleep in a fault so that their workers can
  // finish, and tells the listener thread that the end is intended.
  stop.Stop();
  server.stop();
  bool joined;
  {
    std::unique_lock lock(doneMutex);
    // Gives the value of listenerDone at the end of the wait, so it is true at once if the
    // listener finished earlier and false after 500 ms without it.
    joined = doneWake.wait_for(lock, kStopGrace, [&] { return listenerDone; });
  }
  PrintLine("stopped");
  // _Exit runs no destructors, so the route objects stay in place for workers still running, and
  // the unjoined std::thread is not destroyed, which would call std::terminate. It may skip
  // flushing stdio as well; PrintLine has already flushed.
  if (!joined) {
    // Workers idling on kept-alive connections wait out their timeout; nothing of theirs
    // needs finishing, so do not wait for them.
    std::_Exit(0);
  }
  // Returns almost at once, as the thread has set its flag, but it is required before the locals
  // it refers to go away.
  listener.join();
  return 0;
}
