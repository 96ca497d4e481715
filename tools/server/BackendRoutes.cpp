/*
 * Serves the game's backend API through one wildcard pattern and a route table of its own.
 * Dispatch finds the handler by path, checks the method and, for POST, the signature and the JSON
 * body; the handler works on users, coins, scores and cards through the store, and Serve sends its
 * reply by way of the fault injector. Open has to succeed before requests are served, because it
 * opens the store and writes the editable files. Remote configuration and events are read from
 * disk when a request needs them, so edits apply without a restart. Handlers that change a user
 * look it up again, so that the reply shows the stored state.
 */
#include "tools/server/BackendRoutes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <regex>

#include "engine/crypto/Crypto.h"
#include "engine/util/JsonParse.h"
#include "engine/util/Paths.h"
#include "engine/util/Settings.h"
#include "tools/server/BackendDefaults.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr size_t kMaxDataFileBytes = size_t(4) << 20;
constexpr size_t kMaxUserDataBytes = size_t(1) << 20;
constexpr size_t kMaxChangeList = 1000;
constexpr int64_t kMaxVideoReward = 1000;
constexpr size_t kTopCount = 10;
constexpr int kNearby = 2;

int64_t Now() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// A missing key and a value of another type both give none, so callers need one test. Looking up a
// key in a JSON value that is not an object also finds nothing.
std::optional<std::string> Text(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// A number written with a fraction or exponent is a float to the parser, so even 5.0 gives none.
std::optional<int64_t> Integer(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}

// Returns a reference into `object`, or to a shared empty object when the part is missing or of
// another type. Text and Integer can thus be called on the result without a test, as long as
// `object` outlives it.
const json& Object(const json& object, const char* key) {
  static const json kEmpty = json::object();
  auto it = object.find(key);
  return it != object.end() && it->is_object() ? *it : kEmpty;
}

// Compares in time independent of where the texts differ.
bool SameText(std::string_view a, std::string_view b) {
  // The length check also keeps the loop from reading past the end of `b`.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Keeps the configured prefix literal inside the pattern that Register builds.
std::string EscapeRegex(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string_view(R"(\^$.|?*+()[]{})").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string ClaimCode() {
  // 32 characters, without I, O, 0 and 1, which are easily mistaken for one another. Since 32 is a
  // power of two, the remainder below gives each character the same chance.
  static const char* kChars = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::random_device random;
  std::string code;
  for (int i = 0; i < 12; ++i) {
    // A dash goes before the fifth and the ninth character, which gives the form XXXX-XXXX-XXXX.
    if (i > 0 && i % 4 == 0) code += '-';
    code += kChars[random() % 32];
  }
  return code;
}

// The picture and reward fields are sent empty, so that entries have the same set of keys whoever
// the player is.
json EntryJson(const BackendBoardEntry& e) {
  return {{"user_id", e.user_id},
          {"user_name", e.user_name},
          {"piture_url", ""},
          {"reward_detail", ""},
          {"rank", e.rank},
          {"score_number_part", e.score.number},
          {"score_unit_part", e.score.unit},
          {"country_code", e.country_code}};
}

// Reads a JSON object from a file of the data folder; none (and a line on stderr) when
// it is missing, too large, not JSON or not an object.
std::optional<json> ReadDataFile(const fs::path& file) {
  std::string text, error;
  if (!engine::ReadFileLimited(file, kMaxDataFileBytes, text, &error)) {
    std::fprintf(stderr, "slimetoy-server: backend: %s\n", error.c_str());
    return std::nullopt;
  }
  std::optional<json> parsed = engine::ParseJson(text, &error);
  // A valid text that is no object, such as [], leaves `error` empty; the message then ends
  // without the colon.
  if (!parsed || !parsed->is_object()) {
    std::fprintf(stderr, "slimetoy-server: backend: %s is not a JSON object%s%s\n", file.c_str(),
                 error.empty() ? "" : ": ", error.c_str());
    return std::nullopt;
  }
  return parsed;
}

}  // namespace

// Each path ends in '/', and what follows it in a request is the user id, which may be empty. The
// order of the rows does not matter, because Dispatch compares them all. A POST row also makes the
// signature and a JSON body mandatory.
const BackendRoutes::Route BackendRoutes::kRoutes[] = {
    {"POST", "/user/", &BackendRoutes::UserAction},
    {"POST", "/coins/cost/", &BackendRoutes::CostCoins},
    {"POST", "/bonus/video_bonus/", &BackendRoutes::VideoBonus},
    {"GET", "/tbc/sync_time/", &BackendRoutes::SyncTime},
    {"POST", "/tbc/user/upload_user_data/", &BackendRoutes::UploadUserData},
    {"GET", "/tbc/game_event/event_feeds/", &BackendRoutes::EventFeeds},
    {"GET", "/tbc/game_event/specific_event/", &BackendRoutes::SpecificEvent},
    {"POST", "/tbc/game_event/update_score/", &BackendRoutes::UpdateScore},
    {"GET", "/tbc/game_event/leader_board/", &BackendRoutes::LeaderBoard},
    {"POST", "/wallet/refresh_status/", &BackendRoutes::RefreshWallet},
    {"POST", "/wallet/claim_card/", &BackendRoutes::ClaimCard},
    {"POST", "/wallet/get_code/", &BackendRoutes::GetCode},
};

std::optional<BackendConfig> BackendConfig::FromSettings(const engine::Settings& settings, fs::path dataDir,
                                                         std::string& error) {
  static const std::regex re(R"(^https?://[^/?#]+(/[^?#]*)?$)");
  const std::string url = settings.GetString("backend.base_url");
  std::smatch m;
  if (!std::regex_match(url, m, re)) {
    error = "backend.base_url must be an http URL (got \"" + url + "\")";
    return std::nullopt;
  }
  BackendConfig config;
  // Slashes at the end are dropped because the route paths bring their own: "/api/" becomes
  // "/api", and "/" becomes an empty prefix.
  config.prefix = m[1].matched ? m[1].str() : "";
  while (!config.prefix.empty() && config.prefix.back() == '/') config.prefix.pop_back();
  config.salt = settings.GetString("backend.salt");
  config.dataDir = std::move(dataDir);
  return config;
}

// The digest covers the exact bytes of the body followed by the hex digest of the salt. The same
// JSON with other spacing or field order has another signature.
std::string BackendRoutes::Signature(std::string_view body, std::string_view salt) {
  return engine::crypto::Md5Hex(std::string(body) + engine::crypto::Md5Hex(salt));
}

bool BackendRoutes::Open(std::string& error) {
  std::error_code ec;
  // The folder comes first, since the store and both files below are created in it.
  fs::create_directories(config_.dataDir, ec);
  if (ec) {
    error = "cannot create the data folder " + config_.dataDir.string() + ": " + ec.message();
    return false;
  }
  if (!store_.Open(config_.dataDir / kStoreFile, error)) return false;
  const fs::path remote = config_.dataDir / kRemoteConfigFile;
  // Written only when absent, so edits are kept over restarts.
  if (!fs::exists(remote, ec) &&
      !engine::WriteFileAtomic(remote, BackendDefaults::RemoteConfig().dump(2) + "\n", &error))
    return false;
  const fs::path events = config_.dataDir / kEventsFile;
  // The players are seeded only when the events file is first written. A restart therefore does
  // not seed the board again, and an event added to the file by hand gets no players from here.
  // Writing comes before seeding: if it fails, the next start tries both.
  if (!fs::exists(events, ec)) {
    json defaults = BackendDefaults::GameEvents(Now());
    if (!engine::WriteFileAtomic(events, defaults.dump(2) + "\n", &error)) return false;
    for (const json& event : defaults["events"])
      store_.SeedBoard(event["event_id"].get<std::string>(), BackendDefaults::BoardPlayers());
  }
  return true;
}

void BackendRoutes::Register(httplib::Server& server) {
  // With an empty prefix the pattern is "/.*" and takes every path. Unknown paths below the prefix
  // reach Dispatch too and get its JSON error.
  const std::string pattern = EscapeRegex(config_.prefix) + "/.*";
  auto serve = [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); };
  server.Post(pattern, serve);
  server.Get(pattern, serve);
}

void BackendRoutes::Serve(const httplib::Request& req, httplib::Response& res) {
  Reply reply = Dispatch(req);
  // Error messages repeat paths and parameters from the request, which may hold invalid UTF-8. The
  // replace handler keeps dump from throwing on them.
  faults_.Respond(req, res, reply.status, reply.body.dump(-1, ' ', false, json::error_handler_t::replace),
                  "application/json");
}

// `status` is the HTTP status and `code` goes into the body. They are mostly the same number, but
// a purchase without enough coins has 409 and 1.
BackendRoutes::Reply BackendRoutes::Error(int status, int code, const std::string& message) {
  return {status, {{"error_code", code}, {"error_msg", message}}};
}

BackendRoutes::Reply BackendRoutes::Dispatch(const httplib::Request& req) {
  // The pattern in Register ensures that the path starts with the prefix. With prefix "/api",
  // "/api/coins/cost/u1" leaves "/coins/cost/u1", from which the loop takes the user id "u1".
  const std::string rest = req.path.substr(config_.prefix.size());
  const Route* found = nullptr;
  std::string userId;
  for (const Route& route : kRoutes) {
    const std::string_view path = route.path;
    if (rest.compare(0, path.size(), path) != 0) continue;
    std::string id = rest.substr(path.size());
    // An id is a single segment: "/user/a/b" does not match "/user/".
    if (id.find('/') != std::string::npos) continue;
    // The longest path wins, so a row that extends another row's path would take precedence
    // wherever it stands in the table.
    if (!found || path.size() > std::string_view(found->path).size()) {
      found = &route;
      userId = std::move(id);
    }
  }
  if (!found) return Error(404, 404, "no route " + req.path);
  if (req.method != found->method) return Error(405, 405, std::string(found->path) + " wants " + found->method);

  Call call{req, userId, json::object()};
  if (req.method == "POST") {
    const std::string key = req.get_param_value("accesskey");
    // Checked on the body as received, before parsing, because a parsed and rewritten body need
    // not have the same bytes. A request without a key is refused before any signature is
    // computed.
    if (key.empty() || !SameText(key, Signature(req.body, config_.salt)))
      return Error(403, 403, "the request signature does not match");
    std::optional<json> body = engine::ParseJson(req.body);
    if (!body || !body->is_object()) return Error(400, 400, "the body is not a JSON object");
    call.body = std::move(*body);
  }
  // Handlers of GET routes find an empty object in call.body and take their input from the request
  // parameters.
  return (this->*found->handler)(call);
}

// `missing` is filled only when no user is returned, and callers send it as their reply. An empty
// id counts as unknown and is not looked up.
std::optional<BackendUser> BackendRoutes::User(const Call& call, Reply& missing) {
  std::optional<BackendUser> user = call.userId.empty() ? std::nullopt : store_.FindUser(call.userId);
  if (!user) missing = Error(404, 404, "no user \"" + call.userId + "\"");
  return user;
}

// Shared by sign-in and the change of user type, so that both bring the client the current remote
// configuration.
BackendRoutes::Reply BackendRoutes::LoginReply(const BackendUser& user) {
  Reply reply;
  reply.body["user"] = user.ToJson();
  // A broken file is left out (and reported), so that the client keeps the configuration it has.
  if (std::optional<json> config = ReadDataFile(config_.dataDir / kRemoteConfigFile))
    reply.body["remote_config"] = std::move(*config);
  reply.body["utc_time"] = Now();
  return reply;
}

BackendRoutes::Reply BackendRoutes::UserAction(Call& call) {
  const std::string action = Text(call.body, "action").value_or("");
  // Handled before the lookup below, which would answer 404 for a user who does not exist yet.
  if (action == "sign_in") return SignIn(call);
  Reply missing;
  std::optional<BackendUser> user = User(call, missing);
  if (!user) return missing;
  const json& sent = Object(call.body, "user");
  if (action == "modify_user_type") {
    std::optional<std::string> ut = Text(sent, "ut");
    if (!ut) return Error(400, 400, "modify_user_type needs user.ut");
    store_.SetUserType(user->user_id, *ut);
    // Read again because `user` is a copy from before the change. The dereference relies on the
    // user having been found above.
    return LoginReply(*store_.FindUser(user->user_id));
  }
  if (action == "update_user") {
    store_.UpdateProfile(user->user_id, sent);
    return {200, {{"user", store_.FindUser(user->user_id)->ToJson()}}};
  }
  if (action == "update_coins_count") {
    auto list = call.body.find("change_list");
    if (list == call.body.end() || !list->is_array() || list->size() > kMaxChangeList)
      return Error(400, 400, "update_coins_count needs a change_list of at most 1000 entries");
    // Each entry is checked and applied in turn, so a bad third entry ends the request with 400
    // after the first two have reached the store.
    for (const json& item : *list) {
      std::optional<int64_t> change = item.is_object() ? Integer(item, "coins_count_change") : std::nullopt;
      std::optional<int64_t> timestamp = item.is_object() ? Integer(item, "timestamp") : std::nullopt;
      if (!change || !timestamp) return Error(400, 400, "each change needs coins_count_change and timestamp");
      store_.ApplyCoinChange(user->user_id, *change, Text(item, "reason").value_or(""), *timestamp);
    }
    return {200, {{"user", store_.FindUser(user->user_id)->ToJson()}}};
  }
  return Error(400, 400, "unknown action \"" + action + "\"");
}

BackendRoutes::Reply BackendRoutes::SignIn(Call& call) {
  const json& sent = Object(call.body, "user");
  BackendSignIn in;
  in.routeId = call.userId;
  // Device info and user may each be missing: Object then gives an empty object, and the fields
  // fall back to empty texts.
  in.deviceId = Text(Object(call.body, "device_info"), "device_id").value_or("");
  in.name = Text(sent, "name").value_or("");
  in.countryCode = Text(sent, "country_code").value_or("");
  in.customGroup = Text(sent, "custom_group").value_or("");
  // Clamped while still 64 bits wide, so a huge number becomes 24 or -24 instead of wrapping when
  // narrowed to int.
  in.timezone = int(std::clamp<int64_t>(Integer(sent, "timezone").value_or(0), -24, 24));
  const std::string category = Text(sent, "category").value_or("");
  // A missing category counts as organic; any text other than exactly "Organic", such as
  // "Non-organic", counts as non_organic.
  in.userType = category.empty() || category == "Organic" ? "organic" : "non_organic";
  std::string error;
  std::optional<BackendUser> user = store_.SignIn(in, config_.startCoins, error);
  if (!user) return Error(500, 500, error);
  return LoginReply(*user);
}

BackendRoutes::Reply BackendRoutes::CostCoins(Call& call) {
  Reply missing;
  std::optional<BackendUser> user = User(call, missing);
  if (!user) return missing;
  std::optional<int64_t> cost = Integer(call.body, "cost_coins");
  if (!cost || *cost < 0) return Error(400, 400, "cost_coins must be a count of coins");
  // Too few coins is a normal outcome for the client, not an HTTP error: the status stays 200,
  // error_code is 1, and the user is included either way.
  const bool paid = store_.DeductCoins(user->user_id, *cost);
  return {200,
          {{"user", store_.FindUser(user->user_id)->ToJson()},
           {"error_code", paid ? 0 : 1},
           {"error_msg", paid ? "" : "not enough coins"}}};
}

BackendRoutes::Reply BackendRoutes::VideoBonus(Call& call) {
  Reply missing;
  std::optional<BackendUser> user = User(call, missing);
  if (!user) return missing;
  // A missing or non-integer reward becomes 0 and so falls outside the range. For 1001 no coins
  // are added and the reply has reward 0 and error_code 2.
  const int64_t reward = Integer(call.body, "game_reward").value_or(0);
  const bool valid = reward >= 1 && reward <= kMaxVideoReward;
  if (valid) store_.AddCoins(user->user_id, reward);
  return {200,
          {{"user", store_.FindUser(user->user_id)->ToJson()},
           {"reward", valid ? reward : 0},
           {"error_code", valid ? 0 : 2},
           {"error_msg", valid ? "" : "the reward must be from 1 to " + std::to_string(kMaxVideoReward)}}};
}

BackendRoutes::Reply BackendRoutes::SyncTime(Call&) { return {200, {{"utc_time", Now()}}}; }

BackendRoutes::Reply BackendRoutes::UploadUserData(Call& call) {
  Reply missing;
  std::optional<BackendUser> user = User(call, missing);
  if (!user) return missing;
  auto data = call.body.find("data");
  // Only an absent key is refused; any JSON value is accepted, null included.
  if (data == call.body.end()) return Error(400, 400, "upload_user_data needs data");
  // The limit applies to this compact form, which is also what is stored, so spacing in the
  // request does not count.
  std::string text = data->dump(-1, ' ', false, json::error_handler_t::replace);
  if (text.size() > kMaxUserDataBytes) return Error(413, 413, "the user data is larger than 1 MiB");
  if (!store_.SaveUserData(user->user_id, text, Now())) return Error(500, 500, "the user data could not be stored");
  return {200, json::object()};
}

// None means that the file cannot be used or has no "events" array; an empty array is a valid
// result without events.
std::optional<json> BackendRoutes::Events() {
  std::optional<json> file = ReadDataFile(config_.dataDir / kEventsFile);
  if (!file) return std::nullopt;
  auto events = file->find("events");
  if (events == file->end() || !events->is_array()) return std::nullopt;
  return *events;
}

std::optional<json> BackendRoutes::FindEvent(const std::string& eventId) {
  std::optional<json> events = Events();
  if (!events) return std::nullopt;
  // With duplicate ids the first event in the file wins. An event without an id gives none from
  // Text, which equals no text, not even an empty one.
  for (const json& e : *events)
    if (e.is_object() && Text(e, "event_id") == eventId) return e;
  return std::nullopt;
}

BackendRoutes::Reply BackendRoutes::EventFeeds(Call&) {
  const int64_t now = Now();
  // Stays null, and is sent so, when no event is running. The start counts as running and the
  // deadline does not. A missing start is taken as the largest number and a missing deadline as 0,
  // so an incomplete event is never chosen; of several running events the first in the file is.
  json current = nullptr;
  if (std::optional<json> events = Events())
    for (const json& e : *events)
      if (e.is_object() && Integer(e, "start_timestamp").value_or(INT64_MAX) <= now &&
          now < Integer(e, "deadline_timestamp").value_or(0)) {
        current = e;
        break;
      }
  return {200, {{"current_event", current}}};
}

BackendRoutes::Reply BackendRoutes::SpecificEvent(Call& call) {
  const std::string eventId = call.request.get_param_value("event_id");
  std::optional<json> event = FindEvent(eventId);
  if (!event) return Error(404, 404, "no event \"" + eventId + "\"");
  return {200, *event};
}

BackendRoutes::Reply BackendRoutes::UpdateScore(Call& call) {
  Reply missing;
  std::optional<BackendUser> user = User(call, missing);
  if (!user) return missing;
  const std::string eventId = Text(call.body, "event_id").value_or("");
  if (!FindEvent(eventId)) return Error(404, 404, "no event \"" + eventId + "\"");
  auto number = call.body.find("score_number_part");
  std::optional<int64_t> unit = Integer(call.body, "score_unit_part");
  // The type test comes before get, which throws on a value that is not a number.
  if (number == call.body.end() || !number->is_number() || !std::isfinite(number->get<double>()) ||
      number->get<double>() < 0 || !unit || *unit < 0 || *unit > 100)
    return Error(400, 400, "a score is a number part of 0 or more and a unit part from 0 to 100");
  // Without a sub-event the score goes under an empty id, the same one LeaderBoard asks for when
  // its parameter is absent.
  const std::string subEventId = Text(call.body, "sub_event_id").value_or("");
  BackendScore score{number->get<double>(), int(*unit)};
  std::optional<BackendScore> best = store_.BestScore(eventId, subEventId, user->user_id);
  // A player's first score for the event is always a new high score.
  const bool isNew = !best || score.Beats(*best);
  if (isNew) {
    store_.SaveScore(eventId, subEventId, *user, score, Now());
    // From here `best` is the record after this request, the new score or the older one that
    // stands, and it is never empty.
    best = score;
  }
  return {200,
          {{"is_new_high_score", isNew},
           {"user_record",
            {{"user_id", user->user_id},
             {"score_number_part", best->number},
             {"score_unit_part", best->unit},
             {"event_id", eventId},
             {"has_got_reward", 0}}}}};
}

BackendRoutes::Reply BackendRoutes::LeaderBoard(Call& call) {
  const std::string eventId = call.request.get_param_value("event_id");
  if (eventId.empty()) return Error(400, 400, "leader_board needs event_id");
  if (!FindEvent(eventId)) return Error(404, 404, "no event \"" + eventId + "\"");
  std::vector<BackendBoardEntry> board = store_.Board(eventId, call.request.get_param_value("sub_event_id"));
  json top = json::array(), nearby = json::array();
  for (size_t i = 0; i < board.size() && i < kTopCount; ++i) top.push_back(EntryJson(board[i]));
  // 0 means not on the board. The user is not looked up here, so an empty or unknown id still gets
  // the top list, with an empty nearby list.
  int userRank = 0;
  for (const BackendBoardEntry& e : board)
    if (!call.userId.empty() && e.user_id == call.userId) userRank = e.rank;
  // Picks by rank, not by position: rank 5 gives ranks 3 to 7, and rank 1 gives ranks 1 to 3.
  if (userRank > 0)
    for (const BackendBoardEntry& e : board)
      if (std::abs(e.rank - userRank) <= kNearby) nearby.push_back(EntryJson(e));
  return {
      200,
      {{"top_list", top}, {"nearby_list", nearby}, {"user_rank", userRank}, {"total_player_count", int(board.size())}}};
}

json BackendRoutes::CardJson(const BackendWalletCard& card, int64_t now) const {
  // The status is worked out from the claim code and the time, not stored. With ready_at 1000, a
  // `now` of 940 gives "pending" and 60 seconds left, and 1000 gives "ready" and 0. A card with a
  // code is "claimed" whatever the time.
  const char* status = !card.claim_code.empty() ? "claimed" : now >= card.ready_at ? "ready" : "pending";
  return {{"currency", card.currency},
          {"worth", card.worth},
          {"card_type", card.card_type},
          {"card_timestamp", card.card_timestamp},
          {"cool_down_remain_time", std::max<int64_t>(0, card.ready_at - now)},
          {"status", status},
          {"claim_code", card.claim_code}};
}

// The caller passes `now`, so that all cards in one reply are judged at the same moment.
json BackendRoutes::WalletJson(const std::string& userId, int64_t now) {
  json list = json::array();
  for (const BackendWalletCard& c : store_.Wallet(userId)) list.push_back(CardJson(c, now));
  return {{"redeemed_card_count", list.size()}, {"redeemed_card_list", list}};
}

json BackendRoutes::CardListJson() const {
  json cards = json::array();
  // The price is sent as a floating-point number, so 50000 appears as 50000.0.
  for (const auto& c : BackendDefaults::Cards())
    cards.push_back(
        {{"currency", c.currency}, {"worth", c.worth}, {"price", double(c.price)}, {"card_type", c.card_type}});
  return cards;
}

BackendRoutes::Reply BackendRoutes::RefreshWallet(Call& call) {
  Reply missing;
  std::optional<BackendUser> user = User(call, missing);
  if (!user) return missing;
  return {200,
          {{"available_currency_list", BackendDefaults::Currencies()},
           {"available_card_type_list", BackendDefaults::CardTypes()},
           {"card_list", CardListJson()},
           {"wallet", WalletJson(user->user_id, Now())}}};
}

BackendRoutes::Reply BackendRoutes::ClaimCard(Call& call) {
  Reply missing;
  std::optional<BackendUser> user = User(call, missing);
  if (!user) return missing;
  const std::string type = Text(call.body, "card_type").value_or("");
  const std::string worth = Text(call.body, "worth").value_or("");
  const std::string currency = Text(call.body, "currency").value_or("");
  bool knownCurrency = false;
  for (const json& c : BackendDefaults::Currencies()) knownCurrency |= c["currency"] == currency;
  // Points into the static card list and so stays valid after the loop. Type and worth together
  // identify one card, as no two on the list share both. The currency only has to be a known one
  // and is stored as sent.
  const BackendDefaults::Card* card = nullptr;
  for (const auto& c : BackendDefaults::Cards())
    if (c.card_type == type && c.worth == worth) card = &c;
  if (!card || !knownCurrency) return Error(404, 404, "no " + worth + " " + currency + " " + type + " card on sale");
  const int64_t now = Now();
  bool shortOfCoins = false;
  // The purchase time becomes the card's card_timestamp, by which GetCode finds it later. Using
  // the same `now` for the wallet below makes the new card show its full cool-down.
  auto bought = store_.BuyCard(user->user_id, {currency, worth, type, now, now + config_.cardCoolDownSeconds, ""},
                               card->price, shortOfCoins);
  // `shortOfCoins` tells the player's lack of coins (409) from a failure to store the card (500).
  if (!bought) return shortOfCoins ? Error(409, 1, "not enough coins") : Error(500, 500, "the card was not stored");
  return {200,
          {{"card_list", CardListJson()},
           {"wallet", WalletJson(user->user_id, now)},
           {"user", store_.FindUser(user->user_id)->ToJson()}}};
}

BackendRoutes::Reply BackendRoutes::GetCode(Call& call) {
  Reply missing;
  std::optional<BackendUser> user = User(call, missing);
  if (!user) return missing;
  std::optional<int64_t> stamp = Integer(call.body, "card_timestamp");
  // A missing timestamp ends in the same 404 as one that belongs to no card.
  std::optional<BackendWalletCard> card = stamp ? store_.WalletCard(user->user_id, *stamp) : std::nullopt;
  if (!card) return Error(404, 404, "no such card in the wallet");
  const int64_t now = Now();
  // The code is made once, on the first request at or after ready_at; later requests return the
  // stored one. Before that time the reply is the pending card with an empty code.
  if (now >= card->ready_at && card->claim_code.empty()) {
    store_.SetClaimCode(user->user_id, card->card_timestamp, ClaimCode());
    // Read back so that the reply carries the code as the store holds it.
    card = store_.WalletCard(user->user_id, card->card_timestamp);
  }
  return {200, CardJson(*card, now)};
}
