// Behavior batches lose their records' false, "" and 0 fields before sending; the
// common fields stay whole.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "analytics/PavoEventBatchedEventsModel.h"
#include "analytics/PavoEventModel.h"
#include "analytics/PavoEventTrimming.h"

namespace {

using PavoEventSystem::PavoEventTrimming::TrimBehaviorEvents;

// Outputs are compared as text, so spacing, key order and number spelling count too. Within a
// record zero is judged by value: -0.0 and 0e5 go, while 1e-3 stays as written. Null, arrays and
// objects go as well, but entries of "events" that are not objects pass through, as does an
// "events" that is no array.
TEST(PavoEventTrimmingTest, KeepsOnlyTrueTextAndNonZeroNumbersInRecords) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {R"({"events":[{"a":true,"b":false,"c":"","d":"x","e":0,"f":-0.0,"g":0e5,"h":7,"i":-0.25,"j":null,"k":[1],"l":{"m":1},"n":1e-3}]})",
       R"({"events":[{"a":true,"d":"x","h":7,"i":-0.25,"n":1e-3}]})"},
      // Common fields are kept whatever they hold, records keep their order.
      {R"({"wifi":false,"user_id":"","events":[{"event_name":"a","milisecs_in_session":0},{"event_name":"b","milisecs_in_session":12}]})",
       R"({"wifi":false,"user_id":"","events":[{"event_name":"a"},{"event_name":"b","milisecs_in_session":12}]})"},
      // Whitespace goes, escapes in texts stay as they were.
      {" { \"events\" : [ { \"e\" : \"\\\"\\u00e9\" , \"z\" : 0 } , { } ] , \"x\" : [ 0 ] } ",
       R"({"events":[{"e":"\"\u00e9"},{}],"x":[ 0 ]})"},
      {R"({"events":[]})", R"({"events":[]})"},
      {R"({"events":[1,"a",null]})", R"({"events":[1,"a",null]})"},
      {R"({"events":"none"})", R"({"events":"none"})"},
      {"{}", "{}"},
  };
  for (const Case& c : cases) {
    auto out = TrimBehaviorEvents(c.in);
    // Must stop the test on a refusal, because the next line dereferences the result.
    ASSERT_TRUE(out) << c.in;
    EXPECT_EQ(*out, c.out) << c.in;
  }
}

// "[]" and "\"x\"" are valid JSON but refused for not being objects; the other texts break the
// grammar, for example by a trailing comma, a leading zero or a raw newline in a string.
TEST(PavoEventTrimmingTest, RefusesTextThatIsNotAJsonObject) {
  for (const char* bad :
       {"", "[]", "\"x\"", "{", R"({"events":[{"a":1,}]})", R"({"events":[{"a":01}]})", R"({"a":tru})", R"({"a":"\x"})",
        "{\"a\":\"\n\"}", R"({"a":1} x)", R"({"a":-})", R"({"a":1.})", R"({"a" 1})"})
    EXPECT_FALSE(TrimBehaviorEvents(bad)) << bad;
  // The brackets balance, so this is well-formed JSON and only its 100 nested arrays can cause the
  // refusal.
  std::string deep = "{\"events\":[{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}]}";
  EXPECT_FALSE(TrimBehaviorEvents(deep));
}

TEST(PavoEventTrimmingTest, ABatchOfTheSdkTrimsToItsSetFields) {
  PavoEventSystem::PavoEventBatchedEventsModel<PavoEventSystem::PavoBehaviorEventModel> batch;
  batch.app_name = "slimetoy";
  PavoEventSystem::PavoBehaviorEventModel first;
  first.event_name = "tap";
  first.time = "2024-01-02T03:04:05.678Z";
  first.custom_local_event_id = 1;  // milisecs_in_session 0: goes
  PavoEventSystem::PavoBehaviorEventModel second;
  second.custom_local_event_id = 2;
  second.milisecs_in_session = 1500;
  batch.events = {first, second};
  auto trimmed = TrimBehaviorEvents(batch.ToJson());
  ASSERT_TRUE(trimmed);
  // The ordered parser keeps keys as they came, so the dumps below also check field order.
  auto j = nlohmann::ordered_json::parse(*trimmed);
  EXPECT_EQ(j.size(), 19u);  // every common field and the events
  EXPECT_EQ(j["gaid"], "");
  EXPECT_EQ(j["events"][0].dump(),
            R"({"event_name":"tap","time":"2024-01-02T03:04:05.678Z","custom_local_event_id":1})");
  EXPECT_EQ(j["events"][1].dump(), R"({"custom_local_event_id":2,"milisecs_in_session":1500})");
}

// Trimming while writing and trimming the finished text must agree byte for byte.
TEST(PavoEventTrimmingTest, RecordsWrittenTrimmedAreTheBytesTheTextTrimmingGives) {
  PavoEventSystem::PavoEventBatchedEventsModel<PavoEventSystem::PavoBehaviorEventModel> batch;
  batch.wifi = false;  // common fields stay, also when empty
  // The remainders mix set and unset fields: record 3 has a name, no time and -3000, record 4 no
  // name, a time and 0. The quotes in the name need escaping.
  for (int i = 0; i < 6; ++i) {
    PavoEventSystem::PavoBehaviorEventModel r;
    r.event_name = i % 2 ? "tap \"x\"" : "";
    r.time = i % 3 ? "2024-01-02T03:04:05.678Z" : "";
    r.custom_local_event_id = i;
    r.milisecs_in_session = i % 4 ? -i * 1000 : 0;
    batch.events.push_back(r);
  }
  std::string written;
  batch.WriteJson(written, true);
  auto trimmed = TrimBehaviorEvents(batch.ToJson());
  ASSERT_TRUE(trimmed);
  EXPECT_EQ(written, *trimmed);
  // A record left without fields must stay as {}; equality alone would miss both ways dropping it.
  EXPECT_NE(written.find("\"events\":[{},"), std::string::npos);  // record 0 has nothing set
}

}  // namespace
