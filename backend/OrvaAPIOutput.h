#pragma once
// Base of every backend reply model, and the reader that turns reply text into one.
// A reply model has
//   static std::optional<Model> FromJson(const nlohmann::json& reply, std::string* error);
// or lists its fields with VisitFields and derives from OrvaAPIRecordOutput. Absent
// fields keep their defaults, unknown ones are ignored, a value of the wrong kind fails
// the read.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "backend/NetworkConst.h"
#include "backend/OrvaConfigJson.h"
#include "engine/util/JsonParse.h"

namespace OrvaNetwork {

class OrvaAPIOutput {};

template <class Self>
class OrvaAPIRecordOutput : public OrvaAPIOutput {
 public:
  static std::optional<Self> FromJson(const nlohmann::json& reply, std::string* error = nullptr) {
    return OrvaClient::OrvaConfigJson::FromJson<Self>(reply, "reply", error);
  }
};

// A reply text read into `Out`: none (with `error`) when the text is larger than
// NetworkConst::MaxReplyBytes, is not JSON, nests deeper than engine::kMaxJsonDepth, or
// does not fit the model. Never throws; safe on any input.
template <class Out>
std::optional<Out> ReadReply(std::string_view text, std::string* error = nullptr) {
  if (text.size() > size_t(NetworkConst::MaxReplyBytes)) {
    if (error) *error = "the reply of " + std::to_string(text.size()) + " bytes is too large";
    return std::nullopt;
  }
  std::string why;
  std::optional<nlohmann::json> parsed = engine::ParseJson(text, &why);
  if (!parsed) {
    if (error) *error = "the reply is not JSON (" + why + ")";
    return std::nullopt;
  }
  return Out::FromJson(*parsed, error);
}

}  // namespace OrvaNetwork
