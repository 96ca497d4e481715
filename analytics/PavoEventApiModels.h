#pragma once
// Bodies of the collector operations. The request is {"data": "<Base64 of the encrypted
// batch>"}; the reply is {"status": int, "msg": text}. Each channel has its own named
// input and output type of the same shape.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace PavoEventSystem {

struct PavoEventInput {
  std::string data;
  // {"data": "..."}
  std::string ToJson() const&;
  // The same, written in `data`'s own room when it has enough and needs no escaping
  // (Base64 never does); `data` is used up.
  std::string ToJson() &&;
};

struct PavoEventOutput {
  // Replies longer than this are not read.
  static constexpr size_t kMaxReplyBytes = 64 * 1024;

  int64_t status = 0;
  std::string msg;

  // The collector reply reader: a JSON object gives an output whose "status" (an
  // integer) and "msg" (a text) are taken when present; anything else (not JSON, not an
  // object, too large or too deep) gives nothing, with `error` set. Never throws.
  static std::optional<PavoEventOutput> FromJson(std::string_view text, std::string* error = nullptr);
};

struct PavoMonetizationEventInput : PavoEventInput {};
struct PavoMonetizationEventOutput : PavoEventOutput {};
struct PavoBehaviorEventInput : PavoEventInput {};
struct PavoBehaviorEventOutput : PavoEventOutput {};
struct PavoAdSDKInternalEventInput : PavoEventInput {};
struct PavoAdSDKInternalEventOutput : PavoEventOutput {};

}  // namespace PavoEventSystem
