// Records, batches and their JSON: field order per channel, the stored-events reader,
// the time text, and text that is not valid UTF-8.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "analytics/PavoEventBatchedEventsModel.h"
#include "analytics/PavoEventClock.h"
#include "analytics/PavoEventModel.h"

namespace {

using namespace PavoEventSystem;
using nlohmann::ordered_json;

// Returns a record's field names in the order they were written. The text is parsed as
// ordered_json because plain nlohmann::json sorts its keys, which would hide a wrong order.
// Malformed output makes parse throw and fails the test.
template <class T>
std::vector<std::string> Keys(const T& record) {
  std::string out;
  PavoEventJsonWriter w(out);
  record.WriteJson(w);
  ordered_json parsed = ordered_json::parse(out);
  std::vector<std::string> keys;
  for (auto& [k, v] : parsed.items()) keys.push_back(k);
  return keys;
}

// These four fields open the record of each channel tested here; With appends the channel's own
// after them.
const std::vector<std::string> kBase = {"event_name", "time", "custom_local_event_id", "milisecs_in_session"};

std::vector<std::string> With(std::vector<std::string> extra) {
  std::vector<std::string> all = kBase;
  all.insert(all.end(), extra.begin(), extra.end());
  return all;
}

// The records are default-constructed, so a field that was skipped while unset would be missing
// from the list. The comparison also fails on an added, renamed or moved field.
TEST(PavoEventModelTest, RecordsWriteEveryFieldInDeclarationOrder) {
  EXPECT_EQ(Keys(PavoMonetizationEventModel{}),
            With({"ad_platform", "placement_key", "placement_id", "place", "received_reward", "price", "currency_code",
                  "product_id", "product_name", "service", "receipt", "order_number"}));
  EXPECT_EQ(Keys(PavoAdSDKInternalEventModel{}),
            With({"ad_format", "ad_platform", "placement_key", "placement_id", "placement_order", "error_code",
                  "error_message", "place", "top_ready_placement_id", "ms_interval_since_sdk_launch", "try_play_result",
                  "fillth_in_platform_since_launch", "fillth_since_launch", "ad_config", "request_ids",
                  "retention_time", "received_reward"}));
  EXPECT_EQ(Keys(PavoBehaviorEventModel{}), kBase);

  // Defaults are written too, with their JSON kinds: "" for text, 0.0 for the price.
  std::string out;
  PavoEventJsonWriter w(out);
  PavoMonetizationEventModel{}.WriteJson(w);
  ordered_json j = ordered_json::parse(out);
  EXPECT_EQ(j["currency_code"], "");
  // The kind depends on how the number is written: 0.0 parses as a float, while a bare 0 would
  // parse as an integer.
  EXPECT_TRUE(j["price"].is_number_float());
  EXPECT_EQ(j["received_reward"], false);
  EXPECT_TRUE(j["milisecs_in_session"].is_number_integer());
}

TEST(PavoEventModelTest, BatchPutsTheCommonFieldsFirstAndRoundTrips) {
  PavoEventBatchedEventsModel<PavoAdSDKInternalEventModel> batch;
  batch.bundle_id = "com.tarvo.slimetoy";
  batch.platform = "android";
  batch.wifi = true;
  batch.gaid = "g-1";
  PavoAdSDKInternalEventModel r;
  r.event_name = "fill";
  r.custom_local_event_id = 7;
  // Too large for 32 bits, so a narrower type anywhere on the way out or back would change it.
  r.milisecs_in_session = 1234567890123;
  r.placement_order = -3;
  // JSON carried as plain text: its quotes and line break have to be escaped on writing and
  // restored on reading, without becoming part of the batch's own structure.
  r.ad_config = "{\"sdk_config\":{\"unity\":1}}\n\"quoted\"";
  r.received_reward = true;
  batch.events.push_back(r);

  std::string text = batch.ToJson();
  ordered_json j = ordered_json::parse(text);
  std::vector<std::string> keys;
  for (auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"bundle_id", "app_name", "platform", "app_version", "os_version", "session",
                                            "init_time", "time", "wifi", "country_code", "user_id",
                                            "appsflyer_device_id", "customer_user_id", "user_group", "device_type",
                                            "android_id", "gaid", "ad_sdk_version", "events"}));

  auto back = PavoEventBatchedEventsModel<PavoAdSDKInternalEventModel>::FromJson(text);
  ASSERT_TRUE(back);
  // Writing the batch again and comparing the texts checks every written field at once; the checks
  // after it name the fields most likely to suffer.
  EXPECT_EQ(back->ToJson(), text);
  ASSERT_EQ(back->events.size(), 1u);
  EXPECT_EQ(back->events[0].ad_config, r.ad_config);
  EXPECT_EQ(back->events[0].milisecs_in_session, 1234567890123);
}

TEST(PavoEventModelTest, StoredEventsReaderTakesWhatItCanAndRefusesTheRest) {
  using Batch = PavoEventBatchedEventsModel<PavoMonetizationEventModel>;
  // "batch" says whether the text is accepted at all, "events" how many records it then yields. In
  // [1, "x", null, {}] only the object counts, giving one record of defaults. The last text lacks
  // its closing brace and is refused as a whole, although both of its events are complete.
  struct Case {
    const char* text;
    bool batch;
    size_t events;
  } cases[] = {
      {"", false, 0},
      {"not json", false, 0},
      {"[1,2]", false, 0},
      {"\"text\"", false, 0},
      {"{}", true, 0},
      {"{\"events\": 5}", true, 0},
      {"{\"events\": [1, \"x\", null, {}]}", true, 1},
      {"{\"gaid\": 3, \"events\": [{\"event_name\": 4, \"custom_local_event_id\": 99999999999}]}", true, 1},
      {"{\"events\": [{\"event_name\": \"launch\"}, {\"event_name\": \"ad_imp\"}]", false, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    auto b = Batch::FromJson(c.text, &error);
    EXPECT_EQ(bool(b), c.batch) << c.text;
    if (b) {
      EXPECT_EQ(b->events.size(), c.events) << c.text;
    }
    // A refusal has to come with a reason for the caller to log or show.
    if (!b) {
      EXPECT_FALSE(error.empty()) << c.text;
    }
  }
  // Kinds that do not fit leave the defaults.
  auto b = Batch::FromJson("{\"gaid\": 3, \"events\": [{\"event_name\": 4, \"custom_local_event_id\": 99999999999}]}");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->gaid, "");
  EXPECT_EQ(b->events[0].event_name, "");
  // 99999999999 is a whole number but exceeds the 32-bit limit of 2147483647; the field stays 0
  // instead of taking a wrapped value.
  EXPECT_EQ(b->events[0].custom_local_event_id, 0);
  // Nesting beyond the bound is refused, not recursed into.
  std::string deep = "{\"events\": [" + std::string(5000, '[') + std::string(5000, ']') + "]}";
  // The brackets balance, so the text is valid JSON and only its depth of more than 5000 can be
  // the reason. The error argument may be left out.
  EXPECT_FALSE(Batch::FromJson(deep));
}

TEST(PavoEventModelTest, TextThatIsNotUtf8StillMakesValidJson) {
  PavoEventBatchedEventsModel<PavoBehaviorEventModel> batch;
  // Two bytes that can never occur in UTF-8, then a control character, a quote and a backslash,
  // which are valid text but need escaping in JSON.
  batch.device_type = std::string("Box\xff\xfe") + "\x01" + "\"q\\";
  PavoBehaviorEventModel r;
  r.event_name = "caf\xc3\xa9 \xe2\x82\xac \xed\xa0\x80 \xf0\x9f\x98\x80";  // é € a surrogate, an emoji
  batch.events.push_back(r);
  ordered_json j = ordered_json::parse(batch.ToJson());  // throws on invalid UTF-8
  // Each bad byte becomes one U+FFFD (EF BF BD), so two bytes give two of them, while the escaped
  // characters come back unchanged.
  EXPECT_EQ(j["device_type"], "Box\xef\xbf\xbd\xef\xbf\xbd\x01\"q\\");
  // The surrogate's three bytes ED A0 80 are not valid UTF-8 and are replaced one by one, giving
  // three marks. The two-, three- and four-byte characters around them stay whole.
  EXPECT_EQ(j["events"][0]["event_name"],
            "caf\xc3\xa9 \xe2\x82\xac \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd \xf0\x9f\x98\x80");
}

TEST(PavoEventModelTest, TimeTextHasMillisecondsAndParsesBack) {
  using std::chrono::milliseconds;
  PavoEventClock::UtcTime t(milliseconds(1704164645678));
  EXPECT_EQ(PavoEventClock::Format(t), "2024-01-02T03:04:05.678Z");
  // 5 ms is written as ".005": the fraction is padded to three digits, the width that Parse
  // requires.
  EXPECT_EQ(PavoEventClock::Format(PavoEventClock::UtcTime(milliseconds(5))), "1970-01-01T00:00:00.005Z");
  EXPECT_EQ(PavoEventClock::Parse("2024-01-02T03:04:05.678Z"), t);
  // Parse accepts only the exact form Format writes: the milliseconds, the "T" and the "Z" are all
  // required. 30 February and month 13 have the right shape, so they show that the date itself is
  // checked too.
  for (const char* bad : {"", "2024-01-02T03:04:05Z", "2024-02-30T03:04:05.678Z", "2024-01-02 03:04:05.678Z",
                          "2024-01-02T03:04:05.678", "2024-13-02T03:04:05.678Z", "2024-01-02T03:04:05.67xZ"})
    EXPECT_FALSE(PavoEventClock::Parse(bad)) << bad;
}

}  // namespace
