/*
 * Writes the request body around the encoded batch, in the batch's own buffer or in a new string,
 * and reads the collector's reply into a status and a message.
 */
#include "analytics/PavoEventApiModels.h"

#include "analytics/PavoEventJsonWriter.h"
#include "engine/util/JsonParse.h"

namespace PavoEventSystem {

namespace {

constexpr std::string_view kBodyStart = "{\"data\":\"";
constexpr std::string_view kBodyEnd = "\"}";

}  // namespace

std::string PavoEventInput::ToJson() && {
  // The wrapper adds 9 + 2 = 11 bytes, so 1000 bytes of data need a capacity of 1011; with that
  // room, insert shifts the text within its buffer instead of allocating a second one.
  if (data.capacity() < data.size() + kBodyStart.size() + kBodyEnd.size() || !PavoEventJsonWriter::IsPlainAscii(data))
    return static_cast<const PavoEventInput&>(*this).ToJson();
  std::string out = std::move(data);
  out.insert(0, kBodyStart);
  out.append(kBodyEnd);
  return out;
}

std::string PavoEventInput::ToJson() const& {
  std::string out;
  out.reserve(data.size() + 12);
  out.append("{\"data\":");
  PavoEventJsonWriter::AppendQuoted(out, data);
  out.push_back('}');
  return out;
}

std::optional<PavoEventOutput> PavoEventOutput::FromJson(std::string_view text, std::string* error) {
  if (text.size() > kMaxReplyBytes) {
    if (error) *error = "the reply is larger than " + std::to_string(kMaxReplyBytes) + " bytes";
    return std::nullopt;
  }
  // A reply has no reason to nest.
  auto parsed = engine::ParseJson(text, error, 8);
  if (!parsed) return std::nullopt;
  if (!parsed->is_object()) {
    if (error) *error = "the reply is not a JSON object";
    return std::nullopt;
  }
  // A field that is missing or of another type keeps its default, 0 or empty text, and is no
  // error.
  PavoEventOutput out;
  if (auto it = parsed->find("status"); it != parsed->end() && it->is_number_integer()) {
    // Above INT64_MAX the conversion to int64_t would come out negative, so 9223372036854775808 is
    // held at 9223372036854775807.
    if (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX)) {
      out.status = INT64_MAX;
    } else {
      out.status = it->get<int64_t>();
    }
  }
  if (auto it = parsed->find("msg"); it != parsed->end() && it->is_string()) out.msg = it->get<std::string>();
  return out;
}

}  // namespace PavoEventSystem
