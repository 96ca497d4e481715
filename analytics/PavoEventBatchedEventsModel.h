#pragma once
// One channel's batch: the common data, then `events`, the channel's records in order.
// Its JSON is both the stored form (under the channel's saved-events key) and the
// plaintext of the wire payload.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/PavoEventBaseData.h"
#include "analytics/PavoEventJsonWriter.h"
#include "engine/util/JsonParse.h"

namespace PavoEventSystem {

template <class T>
struct PavoEventBatchedEventsModel : PavoEventBaseData {
  // Stored batches larger than this are refused as corrupt.
  static constexpr size_t kMaxJsonBytes = size_t(32) << 20;

  std::vector<T> events;

  // The common fields in declaration order, then "events".
  std::string ToJson() const {
    std::string out;
    WriteJson(out);
    return out;
  }
  // The same into `out` (replacing its text; its room is reused); with `trimRecords`
  // the records leave out their false, "" and 0 fields, the common fields stay whole.
  void WriteJson(std::string& out, bool trimRecords = false) const {
    out.clear();
    out.reserve(512 + events.size() * 160);
    PavoEventJsonWriter w(out);
    w.BeginObject();
    WriteFields(w);
    w.Key("events");
    w.BeginArray();
    w.omitEmptyFields = trimRecords;
    for (const T& e : events) e.WriteJson(w);
    w.omitEmptyFields = false;
    w.EndArray();
    w.EndObject();
  }

  // The stored-events reader. A JSON object gives a batch: its known fields are taken,
  // "events" when it is an array (elements that are not objects are skipped), else an
  // empty list. Anything else (not JSON, not an object, too large or too deep) gives
  // nothing, with `error` set. Never throws.
  static std::optional<PavoEventBatchedEventsModel> FromJson(std::string_view text, std::string* error = nullptr) {
    if (text.size() > kMaxJsonBytes) {
      if (error) *error = "the stored batch is larger than " + std::to_string(kMaxJsonBytes) + " bytes";
      return std::nullopt;
    }
    auto parsed = engine::ParseOrderedJson(text, error);
    if (!parsed) return std::nullopt;
    if (!parsed->is_object()) {
      if (error) *error = "the stored batch is not a JSON object";
      return std::nullopt;
    }
    PavoEventBatchedEventsModel batch;
    batch.ReadFields(*parsed);
    auto it = parsed->find("events");
    if (it != parsed->end() && it->is_array()) {
      batch.events.reserve(it->size());
      for (const auto& e : *it)
        if (e.is_object()) batch.events.push_back(T::FromJson(e));
    }
    return batch;
  }
};

}  // namespace PavoEventSystem
